// Whole-file reading and safe output files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zq {

// Reads the file at `path` whole, in binary mode.
// Returns 0, -99 when it cannot be opened, -9 when it cannot be read whole.
[[nodiscard]] int ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);

// Result of ReadFileAtMost for a file larger than the bound.
inline constexpr int kFileTooLarge = -98;

// Reads the file at `path` whole, but never more than `maxBytes`: a regular
// file larger than that is refused before a byte is read; any other file (a
// device, a pipe, a FIFO) is read until its end or until it gives more than
// `maxBytes`, which is refused. Opening never waits (a FIFO without a writer
// reads as empty). Returns 0; -99 when it cannot be opened; -9 when it
// cannot be read or no memory is left for it; kFileTooLarge. `out` is
// untouched unless the result is 0.
[[nodiscard]] int ReadFileAtMost(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);

// An output file that never leaves a half-written file in place of what the
// user had: the bytes go to a temporary file in the target's directory, which
// Commit() renames over the target once everything was written. Without
// Commit() (a failed build or dump) the temporary file is removed and the
// target is untouched. A target that exists and is not a regular file (a
// device such as /dev/null, a pipe) is written directly. A link is followed
// (the file it names is replaced); a replaced file keeps its mode.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // 0, or -1 when the file cannot be created (errno tells why).
  [[nodiscard]] int Open(const std::string& path);
  // The open stream, or null before Open() and after Commit().
  std::FILE* Stream() const { return stream_; }
  // Writes `size` bytes; 0, or -1 on a short write.
  [[nodiscard]] int Write(const void* data, size_t size);
  // Flushes and closes the file without putting it in place yet, so that
  // several files can be completed before any of them replaces its target.
  // 0, or -1 when this failed (the target is then untouched, the temporary
  // file removed).
  [[nodiscard]] int Finish();
  // Finishes the file (when that was not done) and puts it in place. 0, or
  // -1 when any of this failed (the target is then untouched, the temporary
  // file removed).
  [[nodiscard]] int Commit();
  // Drops what was written; the target stays as it was.
  void Abandon();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string target_;    // path_ with links resolved: what Commit() replaces
  std::string tempPath_;  // empty when writing directly
  std::FILE* stream_ = nullptr;
  bool finished_ = false;  // Finish() succeeded; Commit() only renames
};

// Writes `data` to `path` through an OutputFile. 0, -1 cannot create,
// -2 cannot write.
[[nodiscard]] int WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data);

}  // namespace zq
