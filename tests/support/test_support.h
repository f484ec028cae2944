// Shared helpers of the tests: temporary directories, files, and running the
// real zq-builder executable.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zqtest {

// Path of the built executable and of the source tree.
std::string BuilderPath();
std::string ReportPath();  // zq-report
std::string SourceDir();

// A fresh directory under the system's temporary directory, removed (with
// everything in it) when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
std::vector<uint8_t> ReadFile(const std::string& path);  // empty when missing
std::string ReadText(const std::string& path);
bool FileExists(const std::string& path);

struct RunResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // error stream
};

// Runs `zq-builder` with `args` in `workDir` (no shell: each argument is
// passed as it is). Standard input is empty.
RunResult RunBuilder(const std::vector<std::string>& args, const std::string& workDir);
// Runs any program the same way.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workDir);

// What an operation returned and printed on both streams.
struct Captured {
  int rc = 0;
  std::string out;  // standard output
  std::string err;  // error stream
};

// Runs `operation` (returning an int result) with both streams captured.
template <typename Operation>
Captured CaptureOutput(Operation&& operation) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Captured c;
  c.rc = std::forward<Operation>(operation)();
  c.out = ::testing::internal::GetCapturedStdout();
  c.err = ::testing::internal::GetCapturedStderr();
  return c;
}

// Little builders for fixtures.
std::vector<uint8_t> Prg(uint16_t loadAddr, const std::vector<uint8_t>& body);
std::vector<uint8_t> Bytes(const std::string& text);  // the characters as bytes
std::vector<uint8_t> Filled(size_t size, uint8_t value);
// `value` in upper-case hexadecimal digits, as the messages give it.
std::string Hex(uint32_t value);

}  // namespace zqtest
