// The floor of a whole run of an element-wise command on a value file: the
// file is read straight into a mapping of its pre-allocated temporary result
// file, every value inverted there (255 - v, as "NOT" computes), and the
// result renamed into place. Nothing else: no checks beyond the system calls',
// one thread.
// Usage: zel_invert_floor <input value file> <result value file>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

static int fail(const char* what) {
  std::perror(what);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3) return std::fprintf(stderr, "usage: zel_invert_floor <input> <result>\n"), 2;
  const int in = ::open(argv[1], O_RDONLY);
  struct stat st;
  if (in < 0 || ::fstat(in, &st) != 0 || st.st_size < 16) return fail(argv[1]);
  const size_t bytes = static_cast<size_t>(st.st_size);
  const std::string temp = std::string(argv[2]) + ".tmp" + std::to_string(::getpid());
  const int out = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
  if (out < 0 || ::posix_fallocate(out, 0, static_cast<off_t>(bytes)) != 0) return fail(temp.c_str());
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, out, 0);
  if (p == MAP_FAILED) return fail("mmap");
  char* m = static_cast<char*>(p);
  for (size_t done = 0; done < bytes;) {
    const ssize_t got = ::read(in, m + done, bytes - done);
    if (got <= 0) return fail(argv[1]);
    done += static_cast<size_t>(got);
  }
  double* v = reinterpret_cast<double*>(m + 16);
  const size_t n = (bytes - 16) / sizeof(double);
  for (size_t i = 0; i < n; ++i) v[i] = 255.0 - v[i];
  if (::munmap(p, bytes) != 0 || ::close(out) != 0 || ::close(in) != 0) return fail("close");
  if (::rename(temp.c_str(), argv[2]) != 0) return fail(argv[2]);
  return 0;
}
