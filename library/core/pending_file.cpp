#include "pending_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace zel {
namespace {

std::string errno_text(int e = errno) { return std::strerror(e); }

// path split at the last dot after the last slash (the image library's
// split when it picks a format by the name): stem and extension with its dot.
void split_extension(const std::string& path, std::string& stem, std::string& ext) {
  const size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
  const bool none = dot == std::string::npos || (slash != std::string::npos && dot < slash);
  stem = none ? path : path.substr(0, dot);
  ext = none ? std::string() : path.substr(dot);
}

// Length of the run of decimal digits at the start of s.
size_t digits_at(const char* s) {
  size_t n = 0;
  while (std::isdigit(static_cast<unsigned char>(s[n]))) ++n;
  return n;
}

// The process id in a temporary name of one of `names` (0 for a name that
// is not one): "<name>.tmp<pid>_..." or, keeping extensions,
// "<stem>.tmp<pid><ext>".
long pending_pid(const std::string& entry, const std::vector<std::string>& names, PendingFile::Naming naming) {
  for (const std::string& name : names) {
    std::string stem = name, ext;
    if (naming == PendingFile::Naming::KeepExtension) split_extension(name, stem, ext);
    const std::string prefix = stem + ".tmp";
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
    const char* pid = entry.c_str() + prefix.size();
    const size_t n = digits_at(pid);
    if (n == 0 || n > 10) continue;
    const char* rest = pid + n;
    if (naming == PendingFile::Naming::Numbered ? *rest != '_' : ext != rest) continue;
    return std::strtol(pid, nullptr, 10);
  }
  return 0;
}

}  // namespace

PendingFile::PendingFile(const std::string& target, Naming naming) : target_(target) {
  const std::string pid = std::to_string(::getpid());
  if (naming == Naming::KeepExtension) {
    std::string stem, ext;
    split_extension(target_, stem, ext);
    temp_ = stem + ".tmp" + pid + ext;
    return;
  }
  // Read and write: a mapping for writing needs both.
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temp_ = target_ + ".tmp" + pid + "_" + std::to_string(attempt);
    fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt > 100)) throw FileError(target_, "cannot create: " + errno_text());
  }
}

PendingFile::~PendingFile() {
  unmap();
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

void PendingFile::write(const void* bytes, size_t n) {
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    const ssize_t put = ::write(fd_, p, std::min<size_t>(n, size_t(1) << 30));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw FileError(target_, "cannot write: " + errno_text());
    p += put;
    n -= static_cast<size_t>(put);
  }
}

void PendingFile::write_at(const void* bytes, size_t n, unsigned long long offset) {
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    const ssize_t put = ::pwrite(fd_, p, std::min<size_t>(n, size_t(1) << 30), static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw FileError(target_, "cannot write: " + errno_text());
    p += put, offset += static_cast<unsigned long long>(put);
    n -= static_cast<size_t>(put);
  }
}

unsigned long long PendingFile::position() const {
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) throw FileError(target_, "cannot write: " + errno_text());
  return static_cast<unsigned long long>(at);
}

void PendingFile::seek(unsigned long long offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) throw FileError(target_, "cannot write: " + errno_text());
}

char* PendingFile::map(size_t bytes) {
  if (fd_ < 0 || map_ || bytes == 0) return nullptr;
  int e;
  do e = ::posix_fallocate(fd_, 0, static_cast<off_t>(bytes));
  while (e == EINTR);
  // File systems without reserved blocks (or without files that can be
  // sized at all) are written to instead; anything else, a full disk or a
  // file-size limit above all, fails the write.
  if (e == EOPNOTSUPP || e == ENODEV || e == EINVAL || e == ENOSYS) return nullptr;
  if (e != 0) throw FileError(target_, "cannot write: " + errno_text(e));
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (p == MAP_FAILED) {
    if (::ftruncate(fd_, 0) != 0) throw FileError(target_, "cannot write: " + errno_text());
    return nullptr;
  }
  map_ = static_cast<char*>(p);
  map_bytes_ = bytes;
  return map_;
}

void PendingFile::unmap() {
  if (map_) ::munmap(map_, map_bytes_);
  map_ = nullptr;
  map_bytes_ = 0;
}

void PendingFile::finish() {
  unmap();
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0) throw FileError(target_, "cannot write: " + errno_text());
}

void PendingFile::commit() {
  finish();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) throw FileError(target_, "cannot replace: " + errno_text());
  committed_ = true;
}

void RemoveDeadPendingFiles(const std::string& folder, const std::vector<std::string>& names,
                            PendingFile::Naming naming) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    const long pid = pending_pid(e->d_name, names, naming);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      ::unlink(folder.empty() ? e->d_name : (folder + "/" + e->d_name).c_str());
  }
  ::closedir(dir);
}

}  // namespace zel
