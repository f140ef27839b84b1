// Output files written whole or not at all: a file is written under a
// temporary name in its target's folder and renamed onto the target, so that
// a reader never sees a half-written file. The temporary name carries the
// writer's process id, so that the leftovers of a writer killed mid-write
// can be told apart and removed by a later one.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "../image.h"  // ZEL_API

namespace zel {

// A file that cannot be read or written: what() is "<file name>: <problem>".
class ZEL_API FileError : public std::runtime_error {
 public:
  FileError(const std::string& file, const std::string& problem) : std::runtime_error(file + ": " + problem) {}
};

class ZEL_API PendingFile {
 public:
  // How the temporary name is formed from the target's.
  enum class Naming {
    // "<target>.tmp<pid>_<n>", n the first free number; created here and
    // written through this object.
    Numbered,
    // "<stem>.tmp<pid><extension>", the target's extension kept for writers
    // that choose the format by the name; not created here: the caller
    // writes it by name (temp()).
    KeepExtension,
  };

  explicit PendingFile(const std::string& target, Naming naming = Naming::Numbered);
  ~PendingFile();  // uncommitted: removes the temporary file
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& target() const { return target_; }
  const std::string& temp() const { return temp_; }

  // Writing through the descriptor (Numbered only); each throws FileError.
  void write(const void* bytes, size_t n);
  // For writing the pieces of a large file on several threads: write_at may
  // be called concurrently; seek then moves the position past them.
  void write_at(const void* bytes, size_t n, unsigned long long offset);
  unsigned long long position() const;
  void seek(unsigned long long offset);

  // Gives the still empty file its whole size of `bytes` up front and maps
  // it for writing; the caller fills the mapping instead of writing. A full
  // disk or a file-size limit is a FileError here, before anything is
  // written, rather than a fault while the mapping is filled. Returns null
  // where the file system cannot reserve or map a file: the caller writes
  // instead.
  char* map(size_t bytes);
  char* mapping() const { return map_; }

  void finish();  // unmaps and closes the file; throws on a failed close
  void commit();  // renames onto the target; throws on failure

 private:
  void unmap();
  std::string target_, temp_;
  int fd_ = -1;
  char* map_ = nullptr;
  size_t map_bytes_ = 0;
  bool committed_ = false;
};

// Removes, in `folder`, the temporary files that writers no longer running
// left behind for the targets `names` (file names in that folder), named as
// `naming` names them.
ZEL_API void RemoveDeadPendingFiles(const std::string& folder, const std::vector<std::string>& names,
                            PendingFile::Naming naming);

}  // namespace zel
