// Builds the largest images the cartridge types allow and reads them back,
// timing the builder against a plain copy of the bytes it writes.
//
//   zq-bench [--builder PATH] [--repeat N] [--keep]
//
// Each scenario writes a menu description and its program files into a
// temporary directory and runs the builder there (a separate process, as a
// user runs it); then the file tool (-f) and the image dumper (-d) over the
// image. Reported per scenario: the best time of N builds, the bytes written
// per second, the best time of a plain copy of the same output files (the
// floor), their ratio, and the peak memory of the build (the child's
// maximum resident set) against the output size.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/byte_order.h"

namespace {

using Blob = std::vector<uint8_t>;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "zq-bench: %s\n", what.c_str());
  std::exit(1);
}

void WriteOrFail(const std::string& path, const void* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail("cannot create " + path);
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !ok) Fail("cannot write " + path);
}

Blob ReadOrFail(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) Fail("cannot open " + path);
  Blob out;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) Fail("cannot read " + path);
  return out;
}

size_t FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Fail("missing " + path);
  return static_cast<size_t>(st.st_size);
}

void RemoveTree(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* d = ::opendir(path.c_str())) {
      std::vector<std::string> names;
      while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
      }
      ::closedir(d);
      for (const std::string& n : names) RemoveTree(path + "/" + n);
    }
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct RunResult {
  int exitCode = -1;
  double seconds = 0;
  long maxRssKb = 0;
};

// Runs `program args` in `dir`, standard output and error into files there.
RunResult Run(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
              const std::string& logName) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    int out = ::open((logName + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open((logName + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) ::_exit(126);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid) Fail("wait4");
  RunResult r;
  r.seconds = Seconds(std::chrono::steady_clock::now() - start);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.maxRssKb = usage.ru_maxrss;
  return r;
}

// A plain copy of `files` (read whole, written to a new file beside it).
double CopySeconds(const std::vector<std::string>& files) {
  auto start = std::chrono::steady_clock::now();
  for (const std::string& path : files) {
    int in = ::open(path.c_str(), O_RDONLY);
    int out = ::open((path + ".copy").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) Fail("copy of " + path);
    static uint8_t buf[1 << 16];
    ssize_t n;
    while ((n = ::read(in, buf, sizeof buf)) > 0) {
      if (::write(out, buf, static_cast<size_t>(n)) != n) Fail("copy write");
    }
    ::close(in);
    if (::close(out) != 0) Fail("copy close");
  }
  double s = Seconds(std::chrono::steady_clock::now() - start);
  for (const std::string& path : files) ::unlink((path + ".copy").c_str());
  return s;
}

// Reads every file of `files` whole (the input side of a build).
double ReadSeconds(const std::vector<std::string>& files) {
  auto start = std::chrono::steady_clock::now();
  static uint8_t buf[1 << 16];
  for (const std::string& path : files) {
    int in = ::open(path.c_str(), O_RDONLY);
    if (in < 0) Fail("cannot open " + path);
    while (::read(in, buf, sizeof buf) > 0) {
    }
    ::close(in);
  }
  return Seconds(std::chrono::steady_clock::now() - start);
}

// Deterministic program bytes.
Blob Program(uint16_t loadAddr, size_t bodySize, uint32_t seed) {
  Blob out(2 + bodySize);
  zq::PutLe16(out, 0, loadAddr);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < bodySize; ++i) {
    x = x * 1103515245u + 12345u;
    out[2 + i] = static_cast<uint8_t>(x >> 16);
  }
  return out;
}

std::string Padded(const std::string& prefix, int number, size_t width) {
  std::string digits = std::to_string(number);
  std::string s = prefix + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
  if (s.size() < width) s += std::string(width - s.size(), '.');
  return s.substr(0, width);
}

struct Scenario {
  std::string name;
  std::vector<std::string> options;  // cartridge and computer
  uint32_t capacity;                 // usable image bytes
  uint32_t firstProgram;             // lowest offset of a program (EasyFlash: $4000), 0 = after the menu
  uint16_t loadAddr;                 // of the programs
  int programs;                      // program entries
  int helpLines;                     // per program entry (40 characters each)
  int textLines;                     // text lines of 200 characters, after the programs
  bool fillMenu;                     // add text lines until the menu block is as large as allowed
};

// What the menu description gives the menu block: entries per page and the
// record sizes (22 bytes + name + counted help lines).
struct MenuPlan {
  std::string csv;
  uint32_t menuSize = 0;
};

constexpr size_t kNameLength = 17;
constexpr size_t kHelpLength = 40;
constexpr size_t kTextLength = 200;
constexpr uint32_t kPageHeader = 67;

uint32_t MenuSize(int programs, int helpLines, int textLines) {
  const int entries = programs + textLines;
  const int perPage = helpLines > 0 ? 36 : 42;
  const int pages = (entries + perPage - 1) / perPage;
  uint32_t size = static_cast<uint32_t>(pages) * (kPageHeader + 1);
  size += static_cast<uint32_t>(programs) * static_cast<uint32_t>(22 + kNameLength + helpLines * kHelpLength);
  size += static_cast<uint32_t>(textLines) * static_cast<uint32_t>(22 + kTextLength);
  return size;
}

std::string MenuCsv(const Scenario& s, int textLines) {
  std::string csv = "name;type;file;start\n";
  for (int i = 0; i < s.programs; ++i) {
    csv += Padded("Program ", i, kNameLength);
    csv += ";PRG;p";
    csv += std::to_string(i);
    csv += ".prg;RUN\n";
    for (int h = 0; h < s.helpLines; ++h) {
      csv += '?';
      csv += Padded("help line " + std::to_string(h) + " of ", i, kHelpLength);
      csv += '\n';
    }
  }
  for (int t = 0; t < textLines; ++t) {
    csv += '!';
    csv += Padded("text line ", t, kTextLength);
    csv += '\n';
  }
  return csv;
}

// The loader's length: the offset of the first page header in an image
// (67, 1, $AA, $55 at its start).
uint32_t LoaderLength(const Blob& image) {
  for (size_t i = 0; i + 4 <= image.size(); ++i) {
    if (image[i] == 67 && image[i + 1] == 1 && image[i + 2] == 0xAA && image[i + 3] == 0x55) return static_cast<uint32_t>(i);
  }
  Fail("no page header in the probe image");
}

struct Figures {
  std::string name;
  double build = 0, copy = 0, read = 0, start = 0, info = 0, dump = 0;
  size_t imageBytes = 0, crtBytes = 0, inputBytes = 0;
  long rssKb = 0;
  int entries = 0;
  uint32_t menuSize = 0;
};

Figures RunScenario(const Scenario& s, const std::string& builder, int repeat, bool keep) {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/zq-bench-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) Fail("mkdtemp");
  const std::string dir = buf.data();

  // Probe: the loader length of this cartridge type.
  Blob tiny = Program(s.loadAddr, 16, 1);
  WriteOrFail(dir + "/probe.prg", tiny.data(), tiny.size());
  std::string probe = "name;type;file;start\nProbe;PRG;probe.prg;RUN\n";
  WriteOrFail(dir + "/probe.csv", probe.data(), probe.size());
  std::vector<std::string> args = s.options;
  args.insert(args.end(), {"-m", "probe.csv"});
  RunResult pr = Run(builder, args, dir, "probe");
  if (pr.exitCode != 0) Fail(s.name + ": the probe build failed (see " + dir + "/probe.err)");
  const uint32_t loader = LoaderLength(ReadOrFail(dir + "/probe.bin"));

  // The menu: fixed parts, then text lines up to the 16-bit limit when asked.
  int textLines = s.textLines;
  if (s.fillMenu) {
    while (loader + MenuSize(s.programs, s.helpLines, textLines + 1) <= 0xFFFF) ++textLines;
  }
  const uint32_t menuSize = MenuSize(s.programs, s.helpLines, textLines);
  if (loader + menuSize > 0xFFFF) Fail(s.name + ": menu block too large for the 16-bit offsets");
  const uint32_t start = std::max(s.firstProgram, loader + menuSize);
  if (start >= s.capacity) Fail(s.name + ": no room for programs");

  // Programs that fill the image to its last byte.
  const uint32_t room = s.capacity - start;
  const uint32_t each = room / static_cast<uint32_t>(s.programs);
  if (each > 0xFFFF || each < 64) Fail(s.name + ": program size out of range");
  size_t input = 0;
  uint32_t placed = 0;
  std::vector<std::string> inputs;
  for (int i = 0; i < s.programs; ++i) {
    // Alternate sizes a little around the mean; the last takes the rest.
    uint32_t size = each;
    if (i + 1 == s.programs) size = room - placed;
    else if (i % 2 == 0) size = each - 31;
    else size = each + 31;
    if (size > 0xFFFF) Fail(s.name + ": a program above 64K");
    Blob p = Program(s.loadAddr, size, static_cast<uint32_t>(i));
    WriteOrFail(dir + "/p" + std::to_string(i) + ".prg", p.data(), p.size());
    placed += size;
    input += p.size();
    inputs.push_back(dir + "/p" + std::to_string(i) + ".prg");
  }
  std::string csv = MenuCsv(s, textLines);
  WriteOrFail(dir + "/menu.csv", csv.data(), csv.size());
  input += csv.size();
  inputs.push_back(dir + "/menu.csv");

  Figures f;
  f.name = s.name;
  f.entries = s.programs + textLines;
  f.menuSize = menuSize;
  f.inputBytes = input;
  args = s.options;
  args.insert(args.end(), {"-m", "menu.csv"});
  for (int r = 0; r < repeat; ++r) {
    RunResult br = Run(builder, args, dir, "build");
    if (br.exitCode != 0) Fail(s.name + ": the build failed (see " + dir + "/build.err)");
    f.build = r == 0 ? br.seconds : std::min(f.build, br.seconds);
    f.rssKb = std::max(f.rssKb, br.maxRssKb);
  }
  f.imageBytes = FileSize(dir + "/menu.bin");
  f.crtBytes = FileSize(dir + "/menu.crt");
  for (int r = 0; r < repeat; ++r) {
    double c = CopySeconds({dir + "/menu.bin", dir + "/menu.crt"});
    f.copy = r == 0 ? c : std::min(f.copy, c);
    double rd = ReadSeconds(inputs);
    f.read = r == 0 ? rd : std::min(f.read, rd);
    RunResult v = Run(builder, {"-V"}, dir, "version");
    f.start = r == 0 ? v.seconds : std::min(f.start, v.seconds);
  }

  // Read back: file info, then the dump of every entry.
  RunResult ir = Run(builder, {"-f", "menu.bin"}, dir, "info");
  if (ir.exitCode != 0) Fail(s.name + ": -f failed");
  f.info = ir.seconds;
  const std::string dumpDir = dir + "/dump";
  ::mkdir(dumpDir.c_str(), 0755);
  RunResult dr = Run(builder, {"-d", "-i", "../menu.bin"}, dumpDir, "dump");
  if (dr.exitCode != 0) Fail(s.name + ": -d failed");
  f.dump = dr.seconds;

  if (keep) std::printf("   (files kept in %s)\n", dir.c_str());
  else RemoveTree(dir);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  std::string builder = "build/zq-builder";
  int repeat = 5;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--builder" && i + 1 < argc) builder = argv[++i];
    else if (a == "--repeat" && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
    else if (a == "--keep") keep = true;
    else {
      std::fprintf(stderr, "usage: %s [--builder PATH] [--repeat N] [--keep]\n", argv[0]);
      return 2;
    }
  }
  if (builder.find('/') != std::string::npos && builder[0] != '/') {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) Fail("getcwd");
    builder = std::string(cwd) + "/" + builder;
  }
  if (::access(builder.c_str(), X_OK) != 0) Fail("no builder at " + builder);

  const std::vector<Scenario> scenarios = {
      {"EasyFlash 1 MiB", {"-9"}, 0x100000, 0x4000, 0x0801, 250, 0, 0, false},
      {"MagicDesk 1 MiB", {"-8"}, 0x100000, 0, 0x0801, 400, 1, 20, false},
      {"MagicDesk 264 2 MiB", {"--c16", "-8"}, 0x200000, 0, 0x1001, 500, 1, 20, false},
      {"MagicDesk 264 2 MiB, 64K menu", {"--c16", "-8"}, 0x200000, 0, 0x1001, 200, 3, 0, true},
  };

  std::printf("builder: %s, best of %d\n\n", builder.c_str(), repeat);
  std::printf("%-30s %7s %6s %8s %8s %8s %8s %6s %7s %7s %6s %7s %7s %7s %6s %6s\n", "scenario", "entries",
              "menu", "image", "crt", "build ms", "copy ms", "ratio", "read ms", "start ms", "MB/s", "peak MB",
              "mem/img", "mem/out", "-f ms", "-d ms");
  bool allMet = true;
  for (const Scenario& s : scenarios) {
    Figures f = RunScenario(s, builder, repeat, keep);
    const double out = static_cast<double>(f.imageBytes + f.crtBytes);
    const double ratio = f.copy > 0 ? f.build / f.copy : 0;
    const double rssBytes = static_cast<double>(f.rssKb) * 1024.0;
    const double memRatio = rssBytes / static_cast<double>(f.imageBytes);
    std::printf("%-30s %7d %6u %8zu %8zu %8.2f %8.2f %6.1f %7.2f %8.2f %6.0f %7.1f %7.2f %7.2f %6.1f %6.1f\n",
                f.name.c_str(), f.entries, f.menuSize, f.imageBytes, f.crtBytes, f.build * 1e3, f.copy * 1e3, ratio,
                f.read * 1e3, f.start * 1e3, out / f.build / 1e6, rssBytes / 1048576.0, memRatio, rssBytes / out,
                f.info * 1e3, f.dump * 1e3);
    if (s.capacity == 0x200000 && (ratio > 3.0 || memRatio > 4.0)) allMet = false;
  }
  std::printf("\nratio: build time / time of a plain copy of the image and the CRT file (target <= 3\n"
              "for 2 MiB); read: reading every input file once; start: the builder's -V (process start);\nMB/s: bytes of both files written per second of the build; mem/img and\n"
              "mem/out: peak resident memory of the build / image bytes (target < 4) and / bytes of\n"
              "both files; -f, -d: reading the image back (file info, dump of every entry).\n");
  std::printf("targets %s\n", allMet ? "met" : "NOT met");
  return 0;
}
