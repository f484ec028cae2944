/*
 * Gives the tests their file access, child processes and byte-vector builders. RunBuilder supplies
 * the executable's path and hands over to RunProgram, which points the child's streams at files in
 * a TempDir, waits for it to end and reads them back into a RunResult. The text versions of
 * reading and writing go through the byte versions, so line ends pass unchanged. A program that
 * cannot be started throws, while one that ran and failed shows it only in its exit code.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace zqtest {

std::string BuilderPath() { return ZQ_BUILDER_PATH; }
std::string ReportPath() { return ZQ_REPORT_PATH; }
std::string SourceDir() { return ZQ_SOURCE_DIR; }

// mkdtemp overwrites the six X's in place, so it needs a writable string, and the finished name is
// then kept as the path.
TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "zqtest-XXXXXX").string();
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

// A test may have taken away write permission on the directory, which would stop its entries from
// being deleted, so the owner's rights come back first. The error_code overloads report failure
// without throwing, as a destructor must not.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state too, so this check also catches a missing
  // directory.
  if (!f) throw std::runtime_error("cannot write " + path);
}

void WriteText(const std::string& path, const std::string& text) {
  WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path) {
  auto bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

namespace {

std::string Slurp(int fd) {
  std::string text;
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workDir) {
  // Output goes to temporary files so that a large output cannot block.
  TempDir capture;
  std::string outPath = capture.File("out"), errPath = capture.File("err");
  int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int inFd = ::open("/dev/null", O_RDONLY);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // The argument list must end in a null pointer. The entries point into `program` and `args`,
  // which outlive the call.
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inFd, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(outFd);
  ::close(errFd);
  ::close(inFd);
  // Thrown only after the descriptors are closed, so a failed start leaks none.
  if (rc != 0) throw std::runtime_error("cannot start " + program);

  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult result;
  // Death by a signal is reported as shells do: signal 11 gives 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  int fd = ::open(outPath.c_str(), O_RDONLY);
  result.out = Slurp(fd);
  ::close(fd);
  fd = ::open(errPath.c_str(), O_RDONLY);
  result.err = Slurp(fd);
  ::close(fd);
  return result;
}

RunResult RunBuilder(const std::vector<std::string>& args, const std::string& workDir) {
  return RunProgram(BuilderPath(), args, workDir);
}

// The load address goes first, low byte before high: 0x0801 becomes 01 08, then the body.
std::vector<uint8_t> Prg(uint16_t loadAddr, const std::vector<uint8_t>& body) {
  // Sized first: growing a two-byte vector trips a false -Warray-bounds in GCC 12.
  std::vector<uint8_t> prg(body.size() + 2);
  prg[0] = static_cast<uint8_t>(loadAddr);
  prg[1] = static_cast<uint8_t>(loadAddr >> 8);
  std::copy(body.begin(), body.end(), prg.begin() + 2);
  return prg;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> Filled(size_t size, uint8_t value) { return std::vector<uint8_t>(size, value); }

// No padding: 0x0400 gives "400" and 0 gives "0".
std::string Hex(uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", value);
  return buf;
}

}  // namespace zqtest
