// How fast the menus are on the machine, in cycles and PAL frames: the
// boot to the first page, a page turn (F7), a cursor move (DOWN), and the
// start of a 30 KB BASIC program at its computer's BASIC start, for a
// 3-page EasyFlash menu of 100 entries, a 40-entry ZQ-1 menu, a MagicDesk
// 128 and a MagicDesk 264 menu, and a 10-entry F-ROM 264 whose 32K hold a
// 24 KB program. The images are built with the real
// zq-builder. On the computers' own ROMs when a ROM set is given (--roms
// DIR, else the folder in ZQ_ROMS), else on the stand-in ROMs.
//
//   zq-menu-bench --builder build/zq-builder [--roms DIR]
//
// Not a test: it prints its table and the targets each figure meets.
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/file_io.h"
#include "machine/machine.h"
#include "machine/264/264.h"
#include "machine/rom_set.h"

namespace {

using namespace zq::machine;
namespace fs = std::filesystem;

constexpr uint16_t kGetin = 0xFFE4;
constexpr uint8_t kF7 = 0x88, kDown = 0x11;
constexpr int kEntriesPerPage = 42;

// Where each computer's KERNAL keeps its keyboard buffer and the count.
struct KeyBuffer {
  uint16_t buffer, count;
};
KeyBuffer BufferOf(Model model) {
  switch (model) {
    case Model::kC128: return {0x034A, 0xD0};
    case Model::k264: return {0x0527, 0xEF};
    case Model::kC64: break;
  }
  return {0x0277, 0xC6};
}

// The computer's PAL frame in CPU cycles.
double FrameCycles(Model model) { return model == Model::k264 ? 114.0 * 312 : 63.0 * 312; }

struct Scenario {
  const char* name;
  Model model;
  std::vector<std::string> options;
  int entries;            // program entries on the pages
  uint16_t basic;         // the computer's BASIC start
  const char* basicType;  // the row's type for the 30 KB program
  uint16_t startPoint;    // where the run enters BASIC's RUN
  size_t programKb = 30;  // the big program's size
};

const Scenario kScenarios[] = {
    {"EasyFlash, 3 pages of 100", Model::kC64, {"-9"}, 100, 0x0801, "PRG", 0xA7AE},
    {"ZQ-1, 40 entries", Model::kC64, {"-1"}, 40, 0x0801, "PRG", 0xA7AE},
    {"MagicDesk 128, 3 pages of 100", Model::kC128, {"--c128", "-8"}, 100, 0x1C01, "BAS7", 0xAF99},
    {"MagicDesk 264, 3 pages of 100", Model::k264, {"--c16", "-8"}, 100, 0x1001, "PRG", 0x8BDC},
    {"F-ROM 264, 10 entries, 24 KB", Model::k264, {"--c16", "--F-ROM"}, 10, 0x1001, "PRG", 0x8BDC, 24},
};

// A BASIC program of `size` bytes at `start`: REM lines, linked.
std::vector<uint8_t> BigBasic(uint16_t start, size_t size) {
  std::vector<uint8_t> file = {static_cast<uint8_t>(start), static_cast<uint8_t>(start >> 8)};
  for (uint16_t number = 10; file.size() + 80 < size; number += 10) {
    const size_t at = file.size() - 2;
    const std::string text = "\x8F" + std::string(70, 'X');  // REM
    const size_t next = start + at + 4 + text.size() + 1;
    file.insert(file.end(), {static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8),
                             static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)});
    file.insert(file.end(), text.begin(), text.end());
    file.push_back(0);
  }
  file.insert(file.end(), {0, 0});
  return file;
}

int RunBuilder(const std::string& builder, const fs::path& dir, const std::vector<std::string>& options) {
  std::vector<std::string> args = {fs::absolute(builder).string()};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"-m", "menu.csv", "-i", "menu.bin", "-c", "menu.crt"});
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs to the next GETIN with an empty keyboard buffer; the cycles it took,
// or -1 when something else stopped the run.
int64_t RunToWait(Machine& m, uint64_t limit) {
  const uint64_t start = m.cpu.cycles;
  const KeyBuffer kb = BufferOf(m.model);
  MachineEvent event;
  while (m.cpu.cycles - start < limit) {
    const EventKind kind = MachineRun(m, limit, event);
    if (kind == EventKind::kBreakpoint && event.address == kGetin) {
      if (MachineRam(m, kb.count) == 0 && (m.model != Model::k264 || MachineRam(m, 0x055D) == 0) &&
          (m.model != Model::kC128 || MachineRam(m, 0xD1) == 0)) {
        return static_cast<int64_t>(m.cpu.cycles - start);
      }
      continue;
    }
    if (MachineStopsInCode(m, event) || kind == EventKind::kHandOver) continue;
    std::fprintf(stderr, "zq-menu-bench: %s\n", MachineEventText(event).c_str());
    return -1;
  }
  return -1;
}

void PutKey(Machine& m, uint8_t code) {
  const KeyBuffer kb = BufferOf(m.model);
  m.Write(kb.buffer, code);
  m.Write(kb.count, 1);
}

struct Figures {
  int64_t boot = -1, page = -1, cursor = -1, start = -1;
  size_t startBytes = 0;
};

int Measure(const Scenario& s, const std::string& builder, const std::shared_ptr<const RomSet>& roms,
            Figures& out) {
  const fs::path dir = fs::temp_directory_path() / ("zq-menu-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::vector<uint8_t> big = BigBasic(s.basic, s.programKb * 1024);
  const std::vector<uint8_t> small = BigBasic(s.basic, 200);
  if (zq::WriteWholeFile((dir / "big.prg").string(), big) != 0 ||
      zq::WriteWholeFile((dir / "small.prg").string(), small) != 0) {
    return 1;
  }
  std::string csv = "Name;Type;File;Start\n{Z}Big;" + std::string(s.basicType) + ";big.prg;RUN\n";
  for (int i = 1; i < s.entries; ++i) {
    csv += "Entry " + std::to_string(i) + ";" + s.basicType + ";small.prg;RUN\n";
  }
  std::vector<uint8_t> text(csv.begin(), csv.end());
  if (zq::WriteWholeFile((dir / "menu.csv").string(), text) != 0) return 1;
  if (RunBuilder(builder, dir, s.options) != 0) {
    std::fprintf(stderr, "zq-menu-bench: the builder failed for %s\n", s.name);
    return 1;
  }
  std::vector<uint8_t> crt;
  if (zq::ReadWholeFile((dir / "menu.crt").string(), crt) != 0) return 1;
  fs::remove_all(dir);

  const auto boot = [&](std::unique_ptr<Machine>& m) {
    if (MachineNewWithRoms(s.model, roms, m) != 0) return false;
    if (MachineAttachCrt(*m, crt) != 0) return false;
    MachineSetBreakpoint(*m, kGetin, true);
    return true;
  };
  std::unique_ptr<Machine> m;
  if (!boot(m)) return 1;
  out.boot = RunToWait(*m, 20'000'000);
  PutKey(*m, kDown);
  out.cursor = RunToWait(*m, 5'000'000);
  if (s.entries > kEntriesPerPage) {
    PutKey(*m, kF7);
    out.page = RunToWait(*m, 5'000'000);
  }

  // The start: a fresh boot, the hotkey, to where BASIC takes over (the
  // computer's own BASIC's RUN; the stand-in's first BASIC hand-over). A
  // start waits for the raster somewhere (the C64's CINT waits for line 0),
  // so the key comes at kPhases points spread over a frame and the figure
  // is their mean.
  constexpr int kPhases = 8;
  int64_t total = 0;
  for (int phase = 0; phase < kPhases; ++phase) {
    if (!boot(m)) return 1;
    if (RunToWait(*m, 20'000'000) < 0) return 1;
    MachineSetBreakpoint(*m, kGetin, false);
    MachineEvent event;
    const auto idle = static_cast<uint64_t>(FrameCycles(s.model) * phase / kPhases);
    if (idle > 0 && MachineRun(*m, idle, event) != EventKind::kCycles) {
      std::fprintf(stderr, "zq-menu-bench: %s: the menu stopped at %s\n", s.name, MachineEventText(event).c_str());
      return 1;
    }
    MachineSetBreakpoint(*m, s.startPoint, true);
    PutKey(*m, 'Z');
    const uint64_t before = m->cpu.cycles;
    int64_t cycles = -1;
    for (int i = 0; i < 16 && cycles < 0; ++i) {
      const EventKind kind = MachineRun(*m, 20'000'000, event);
      if ((kind == EventKind::kBreakpoint && event.address == s.startPoint) ||
          (kind == EventKind::kHandOver && (event.address == s.startPoint || roms == nullptr))) {
        cycles = static_cast<int64_t>(m->cpu.cycles - before);
      } else if (kind != EventKind::kHandOver) {
        std::fprintf(stderr, "zq-menu-bench: %s: the start ended at %s\n", s.name, MachineEventText(event).c_str());
        break;
      }
    }
    if (cycles < 0) {
      total = -1;
      break;
    }
    total += cycles;
  }
  out.start = total < 0 ? -1 : total / kPhases;
  out.startBytes = big.size() - 2;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  enum : int { kBuilder = 1, kRoms };
  static constexpr zq::CliOption kOptions[] = {
      {.id = kBuilder, .longName = "builder", .value = "PATH", .help = "the zq-builder that builds the menus (build/zq-builder)"},
      {.id = kRoms, .longName = "roms", .value = "DIR", .help = "the computers' own ROM images in DIR (else ZQ_ROMS)"},
  };
  static constexpr zq::CliProgram kProgram = {
      .name = "zq-menu-bench",
      .summary = "Times the menus on the machine: boot, page turn, cursor and a 30 KB start, in cycles.",
      .version = "1.16",
      .options = kOptions};
  std::string builder = "build/zq-builder";
  std::string folder = std::getenv("ZQ_ROMS") ? std::getenv("ZQ_ROMS") : "";
  zq::CliParser cli;
  zq::CliBegin(cli, kProgram, argc, argv);
  for (int id; (id = zq::CliNext(cli)) != zq::kCliDone;) {
    if (id == zq::kCliStop) return cli.exitCode;
    if (id == kBuilder) builder = cli.value;
    if (id == kRoms) folder = cli.value;
  }
  if (!zq::CliOperands(cli).empty()) return zq::CliUsageError(kProgram, "takes no file");
  std::shared_ptr<const RomSet> roms;
  if (!folder.empty()) {
    std::vector<std::string> refused;
    if (RomSetLoad(folder, roms, refused) != 0) {
      std::fprintf(stderr, "zq-menu-bench: cannot read the ROM folder %s\n", folder.c_str());
      return 1;
    }
  }
  std::printf("ROMs: %s\n\n", roms ? ("the computers' own, from " + folder).c_str() : "the stand-in's");
  std::printf("%-28s %18s %18s %16s %22s\n", "menu", "boot", "page turn", "cursor", "start of 30 KB");
  for (const Scenario& s : kScenarios) {
    Figures f;
    if (Measure(s, builder, roms, f) != 0) return 1;
    const double frame = FrameCycles(s.model);
    const auto cell = [frame](int64_t cycles) {
      char text[32];
      if (cycles < 0) return std::string("-");
      std::snprintf(text, sizeof text, "%" PRId64 " (%.1f fr)", cycles, static_cast<double>(cycles) / frame);
      return std::string(text);
    };
    char start[48] = "-";
    if (f.start >= 0) {
      std::snprintf(start, sizeof start, "%" PRId64 " (%.1f/byte)", f.start,
                    static_cast<double>(f.start) / static_cast<double>(f.startBytes));
    }
    std::printf("%-28s %18s %18s %16s %22s\n", s.name, cell(f.boot).c_str(), cell(f.page).c_str(),
                cell(f.cursor).c_str(), start);
  }
  std::printf("\ntargets: C64 boot <= 100000; page turn <= 19656 (one frame); cursor <= 2000; start <= 16/byte\n");
  return std::fflush(stdout) == 0 ? 0 : 1;
}
