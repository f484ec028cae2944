/*
 * Gives the fuzz targets a scratch directory, checks that abort, and a way to cut one input into a
 * menu and files. A target typically creates an InScratchDir, which empties the directory and
 * makes it current, and then writes its files there. The directory is made once per process and
 * shared by all inputs, so clearing it at the start of each is what keeps inputs independent.
 * Unframe and Frame are the two directions of the same layout and must change together.
 */
#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zqfuzz {
namespace {

// The order is part of the input format: a file's name byte is an index into this table modulo its
// size, so 17 picks entry 7, "FB.prg". Reordering or resizing it changes what saved inputs mean.
constexpr std::array<std::string_view, 10> kFileNames = {
    "a.prg",          "b.bin",          "c.p00",  "d.crt",      "e.zqf",
    "f",              "ZQ1-loader.bin", "FB.prg", "ZQ1-FB.prg", "ZQ2-loader.bin",
};

// Recurses through ClearDir. lstat reports a symbolic link as itself, so a link to a directory is
// unlinked and its target left alone.
void RemoveTree(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    ClearDir(path);
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

void RemoveScratchAtExit() {
  const std::string& dir = ScratchDir();
  RemoveTree(dir);
}

}  // namespace

void QuietStdout() {
  static bool done = false;
  if (done) return;
  done = true;
  // Text already buffered goes to the old output before the descriptor is replaced.
  std::fflush(stdout);
  int fd = ::open("/dev/null", O_WRONLY);
  if (fd < 0) return;
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
}

const std::string& ScratchDir() {
  static const std::string dir = [] {
    struct stat st;
    const char* chosen = std::getenv("ZQ_FUZZ_SCRATCH");
    std::string base = chosen && *chosen ? chosen
                       : (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) ? "/dev/shm"
                                                                                : "/tmp";
    std::string pattern = base + "/zq-fuzz-XXXXXX";
    // mkdtemp replaces the X characters in place, so `pattern` then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(stderr, "fuzz: cannot create a scratch directory under %s\n", base.c_str());
      std::abort();
    }
    return pattern;
  }();
  // Registered after `dir` is constructed, so at exit the handler runs before that string is
  // destroyed and can still read it.
  static const bool registered = [] { return std::atexit(RemoveScratchAtExit) == 0; }();
  (void)registered;
  return dir;
}

void ClearDir(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  // Names are gathered and the directory closed before anything is removed, so that deletions do
  // not disturb the listing and recursion holds no open handles.
  std::vector<std::string> names;
  while (struct dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  for (const std::string& name : names) RemoveTree(dir + "/" + name);
}

bool WriteBytes(const std::string& path, Input bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the file only at close, so a failing close counts as a failed write.
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

std::optional<std::string> ScratchDumpDir(bool wanted) {
  if (!wanted) return std::nullopt;
  // Call this after InScratchDir is constructed, because its constructor would remove the
  // directory again.
  std::string dir = ScratchDir() + "/out";
  ::mkdir(dir.c_str(), 0700);  // kept from an earlier input: fine
  return dir;
}

InScratchDir::InScratchDir() {
  char buf[4096];
  if (::getcwd(buf, sizeof buf) == nullptr) {
    std::perror("fuzz: getcwd");
    std::abort();
  }
  previous_ = buf;
  ClearDir(ScratchDir());
  if (::chdir(ScratchDir().c_str()) != 0) {
    std::perror("fuzz: chdir");
    std::abort();
  }
}

InScratchDir::~InScratchDir() {
  if (::chdir(previous_.c_str()) != 0) {
    std::perror("fuzz: chdir back");
    std::abort();
  }
}

// The position stops at the end of the data, which keeps the subspan in Rest valid.
uint8_t Consumer::Byte() { return pos_ < data_.size() ? data_[pos_++] : 0; }

std::span<const std::string_view> FileNames() { return kFileNames; }

namespace {

// The position of the next separator at or after `from`, or the size.
size_t FindSeparator(Input data, size_t from) {
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  size_t at = text.find(kSeparator, from);
  return at == std::string_view::npos ? data.size() : at;
}

}  // namespace

// The menu and file bytes are views into `data`, which must outlive the result. Take a menu "ab",
// the 9-byte separator, name byte 12 and "xyz": `end` is 2, the name byte sits at 11 and selects
// 12 % 10 = 2, "c.p00", and its bytes run from 12 to 15.
Framed Unframe(Input data) {
  Framed out;
  Consumer head(data);
  out.options = head.Byte();
  out.flags = head.Byte();
  Input rest = head.Rest();
  size_t end = FindSeparator(rest, 0);
  out.menu = rest.subspan(0, end);
  size_t pos = end;
  while (pos < rest.size()) {
    pos += kSeparator.size();
    // A separator with no name byte after it adds no file.
    if (pos >= rest.size()) break;
    size_t nameIndex = rest[pos] % kFileNames.size();
    ++pos;
    size_t next = FindSeparator(rest, pos);
    out.files.push_back({std::string(kFileNames[nameIndex]), rest.subspan(pos, next - pos)});
    pos = next;
  }
  return out;
}

// Nothing is escaped, so Unframe restores the parts only if neither the menu nor a file contains
// the separator.
std::vector<uint8_t> Frame(uint8_t options, uint8_t flags, std::string_view menu,
                           const std::vector<std::pair<size_t, std::vector<uint8_t>>>& files) {
  std::vector<uint8_t> out{options, flags};
  out.insert(out.end(), menu.begin(), menu.end());
  for (const auto& [index, bytes] : files) {
    out.insert(out.end(), kSeparator.begin(), kSeparator.end());
    out.push_back(static_cast<uint8_t>(index));
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

void WriteFramed(const Framed& framed, const std::string& menuName) {
  if (!WriteBytes(menuName, framed.menu)) Check(false, "cannot write the menu description");
  for (const FramedFile& file : framed.files) {
    if (!WriteBytes(file.name, file.bytes)) Check(false, "cannot write a program file");
  }
}

uint32_t Touch(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum = sum * 31 + data[i];
  // An asm barrier keeps the loads even when the sum is unused.
  asm volatile("" : : "r"(sum) : "memory");
  return sum;
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  // abort skips the exit handlers, so the scratch directory and its files stay behind after a
  // failed check.
  std::abort();
}

}  // namespace zqfuzz
