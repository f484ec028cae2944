/*
 * Reads whole files into memory, and writes output to a temporary file that is renamed over its
 * target. An OutputFile goes through Open, Write and Commit, which runs Finish itself if the
 * caller has not. While tempPath_ is non-empty, a temporary file exists that must be renamed or
 * unlinked; Abandon, run by the destructor and at the start of Open, does the unlinking.
 */
#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

namespace zq {

int ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -99;
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
  // fread gives 0 both at the end and on an error; ferror tells them apart and must be asked
  // before the stream is closed.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return -9;
  out = std::move(data);
  return 0;
}

int ReadFileAtMost(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -99;
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -9;
  if (S_ISDIR(st.st_mode)) return -99;
  if (S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > maxBytes) return kFileTooLarge;
  // Reading waits for data again (a FIFO opened without a writer has given
  // its end already).
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return -9;
  try {
    std::vector<uint8_t> data;
    if (S_ISREG(st.st_mode)) data.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        return -9;
      }
      if (n == 0) break;
      // A pipe has no size to check beforehand and a regular file may grow, so the bound is tested
      // per chunk. With maxBytes 100000, a first chunk of 65536 fits; a second full one would make
      // 131072 and is refused.
      if (data.size() + static_cast<size_t>(n) > maxBytes) return kFileTooLarge;
      data.insert(data.end(), chunk, chunk + n);
    }
    out = std::move(data);
  } catch (const std::bad_alloc&) {
    return -9;
  }
  return 0;
}

OutputFile::~OutputFile() { Abandon(); }

int OutputFile::Open(const std::string& path) {
  Abandon();
  path_ = path;
  // A link is followed: the file it names is replaced, the link stays.
  target_ = path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target_ = real;
    std::free(real);
  }
  struct stat st {};
  bool exists = ::stat(target_.c_str(), &st) == 0;
  // A rename would put a plain file in place of a device or pipe, so these are opened directly;
  // tempPath_ stays empty, which tells Commit there is nothing to rename.
  if (exists && !S_ISREG(st.st_mode)) {
    stream_ = std::fopen(target_.c_str(), "wb");
    return stream_ ? 0 : -1;
  }
  std::string temp = target_ + ".tmpXXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return -1;
  // mkstemp creates the file for the owner only. A replaced file keeps its
  // mode; a new one gets the mode a newly created file gets.
  mode_t mode = st.st_mode & 07777;
  if (!exists) {
    // umask can be read only by setting it, so the old mask is put straight back. A mask of 022
    // gives 0666 & ~022 = 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) { /* keep the private mode */ }
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    // close and unlink may change errno, which the caller reads for the cause.
    int saved = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = saved;
    return -1;
  }
  tempPath_ = temp;
  return 0;
}

int OutputFile::Write(const void* data, size_t size) {
  if (!stream_) return -1;
  if (size == 0) return 0;
  return std::fwrite(data, 1, size, stream_) == size ? 0 : -1;
}

int OutputFile::Finish() {
  if (!stream_) return -1;
  // Buffered bytes may be written only now, so a full disk can first show up in fflush or fclose.
  bool failed = std::fflush(stream_) != 0 || std::ferror(stream_) != 0;
  if (std::fclose(stream_) != 0) failed = true;
  stream_ = nullptr;
  if (failed) {
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return -1;
  }
  finished_ = true;
  return 0;
}

int OutputFile::Commit() {
  if (!finished_ && Finish() != 0) return -1;
  finished_ = false;
  if (tempPath_.empty()) return 0;
  if (std::rename(tempPath_.c_str(), target_.c_str()) == 0) {
    tempPath_.clear();
    return 0;
  }
  ::unlink(tempPath_.c_str());
  tempPath_.clear();
  return -1;
}

void OutputFile::Abandon() {
  finished_ = false;
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

int WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
  OutputFile file;
  if (file.Open(path) != 0) return -1;
  // On this early return the destructor removes the temporary file.
  if (file.Write(data.data(), data.size()) != 0) return -2;
  return file.Commit() == 0 ? 0 : -2;
}

}  // namespace zq
