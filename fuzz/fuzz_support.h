// Helpers shared by the fuzz targets: a quiet standard output, a scratch
// directory per process, and the framing that splits one fuzz input into a
// menu description and a few program files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zqfuzz {

using Input = std::span<const uint8_t>;

// Sends the program's standard output to /dev/null (once per process). The
// error stream is left alone: libFuzzer and the sanitizers report there;
// the runner closes it for the program with -close_fd_mask.
void QuietStdout();

// The scratch directory of this process, created on first use under
// $ZQ_FUZZ_SCRATCH, else /dev/shm (or /tmp), and removed at a normal exit. An
// absolute path without a trailing slash.
const std::string& ScratchDir();

// Removes everything inside `dir` (not `dir` itself). Never follows links.
void ClearDir(const std::string& dir);

// Writes `bytes` to `path`, replacing it. False when that failed.
bool WriteBytes(const std::string& path, Input bytes);

// The tools' dump directory for one input: "<scratch>/out", created, when
// `wanted`; else none (the tools then write into the working directory).
std::optional<std::string> ScratchDumpDir(bool wanted);

// Runs the code of one fuzz input inside the scratch directory (the program
// resolves file names against the working directory), and returns to the
// previous working directory afterwards. Paths outside stay absolute, so
// libFuzzer's corpus and artifact files are unaffected.
class InScratchDir {
 public:
  InScratchDir();
  ~InScratchDir();
  InScratchDir(const InScratchDir&) = delete;
  InScratchDir& operator=(const InScratchDir&) = delete;

 private:
  std::string previous_;
};

// Reads small numbers off the front of an input.
class Consumer {
 public:
  explicit Consumer(Input data) : data_(data) {}
  // The next byte, or 0 when the input is used up.
  uint8_t Byte();
  Input Rest() const { return data_.subspan(pos_); }

 private:
  Input data_;
  size_t pos_ = 0;
};

// One fuzz input as a build: two option bytes, the menu description, then
// files. Layout:
//   byte 0      option selector (the caller's table, taken modulo its size)
//   byte 1      flags (bits 0-2 verbosity, the rest for the caller)
//   menu text   up to the first separator
//   then for every file: separator, one byte naming the file (an index into
//   FileNames(), modulo its size), the file's bytes up to the next separator.
// A later file of the same name replaces an earlier one.
inline constexpr std::string_view kSeparator = "\n#%FILE%#";

struct FramedFile {
  std::string name;
  Input bytes;
};

struct Framed {
  uint8_t options = 0;
  uint8_t flags = 0;
  Input menu;
  std::vector<FramedFile> files;
};

// The names a framed file can have: program files of every kind, and the
// loader and file-browser code files the builder looks for.
std::span<const std::string_view> FileNames();

Framed Unframe(Input data);

// The inverse of Unframe, for the seed generator.
std::vector<uint8_t> Frame(uint8_t options, uint8_t flags, std::string_view menu,
                           const std::vector<std::pair<size_t, std::vector<uint8_t>>>& files);

// Writes the menu (as `menuName`) and the files of `framed` into the current
// directory, which must be the scratch directory.
void WriteFramed(const Framed& framed, const std::string& menuName);

// Reads every byte of [data, data + size) so that the address sanitizer
// sees a buffer that is shorter than it claims; returns a value the
// optimiser cannot drop.
uint32_t Touch(const uint8_t* data, size_t size);

// Ends the run as a finding when `condition` is false: the message goes to
// the error stream and the process aborts, which libFuzzer reports with the
// input that caused it.
void Check(bool condition, const char* what);

}  // namespace zqfuzz
