#include "machine/runner.h"

#include <getopt.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_io.h"
#include "core/fprop.h"
#include "core/number.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "machine/c128_cartridge.h"
#include "machine/drive.h"
#include "machine/machine.h"
#include "machine/rom_points.h"
#include "machine/screen.h"

namespace zq::machine {

namespace {

constexpr const char* kUsage =
    "usage: zq-machine FILE.crt [--c128] [--cart BOARD] [--internal ROM.bin]\n"
    "                  [--disk D.d64] [--disk9 D.d64] [--disk10 D.d64] [--disk11 D.d64]\n"
    "                  [--keys K1,K2,...] [--cycles N] [--wait N] [--follow]\n"
    "       zq-machine --c128 --internal ROM.bin [...]\n";

// The disk options: the value getopt_long returns for each drive is
// kDiskOption + the device number.
constexpr int kDiskOption = 0x100;

// A positive number in the project's number syntax, nothing after it.
bool ParseCount(const char* text, unsigned long& out) {
  const std::string_view view(text);
  const ParsedNumber n = ParseNumber(view);
  if (n.consumed == 0 || n.consumed != view.size() || n.value <= 0) return false;
  out = static_cast<unsigned long>(n.value);
  return true;
}

// Runs until the CPU's cycle count reaches `end` or an event stops the run,
// going on through the hand-overs that hold code (the KERNAL reset, BASIC's
// interpreter loop, the C128's switch to C64 mode) when `follow` is set;
// true when an event stopped it (`event` tells which).
bool RunUntil(Machine& m, uint64_t end, bool follow, MachineEvent& event) {
  if (m.cpu.cycles >= end) return false;
  const uint64_t cycles = end - m.cpu.cycles;
  const EventKind kind = follow ? MachineRunFollowing(m, cycles, event) : MachineRun(m, cycles, event);
  return kind != EventKind::kCycles;
}

// The computer a CRT file is made for, by its signature: the C128's or not.
bool IsC128File(const std::string& path) {
  std::vector<uint8_t> image;
  return ReadWholeFile(path, image) == 0 && CrtSignatureSystem(image) == kSystemC128;
}

}  // namespace

int MachineRunnerMain(int argc, char** argv) {
  static const option kOptions[] = {
      {"keys", required_argument, nullptr, 'k'},
      {"cycles", required_argument, nullptr, 'c'},
      {"wait", required_argument, nullptr, 'w'},
      {"disk", required_argument, nullptr, kDiskOption + 8},
      {"disk8", required_argument, nullptr, kDiskOption + 8},
      {"disk9", required_argument, nullptr, kDiskOption + 9},
      {"disk10", required_argument, nullptr, kDiskOption + 10},
      {"disk11", required_argument, nullptr, kDiskOption + 11},
      {"follow", no_argument, nullptr, 'f'},
      {"c128", no_argument, nullptr, '8'},
      {"cart", required_argument, nullptr, 'b'},
      {"internal", required_argument, nullptr, 'i'},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  unsigned long cycles = kRunnerDefaultCycles;
  unsigned long wait = kRunnerDefaultWait;
  std::vector<KeyChord> keys;
  bool follow = false;
  bool c128 = false;
  C128Cart board = C128Cart::kAuto;
  std::string internal;
  std::vector<std::pair<int, std::string>> disks;  // device, image file
  optind = 1;
  opterr = 0;
  for (;;) {
    const int opt = getopt_long(argc, argv, "", kOptions, nullptr);
    if (opt == -1) break;
    switch (opt) {
      case 'k':
        if (std::string unknown; KeyListParse(optarg, keys, unknown) != 0) {
          Err(0, "zq-machine: unknown key \"%s\"\n", unknown.c_str());
          return 1;
        }
        break;
      case 'f':
        follow = true;
        break;
      case '8':
        c128 = true;
        break;
      case 'b':
        if (const C128CartInfo* row = FindC128CartOption(optarg)) {
          board = row->id;
          break;
        }
        Err(0, "zq-machine: unknown board \"%s\"\n", optarg);
        return 1;
      case 'i':
        internal = optarg;
        c128 = true;
        break;
      case 'c':
      case 'w':
        if (!ParseCount(optarg, opt == 'c' ? cycles : wait)) {
          Err(0, "zq-machine: bad number \"%s\"\n", optarg);
          return 1;
        }
        break;
      case 'h':
        Out(0, "%s", kUsage);
        return 0;
      default:
        if (opt >= kDiskOption + kFirstDrive && opt <= kDiskOption + kLastDrive) {
          disks.emplace_back(opt - kDiskOption, optarg);
          break;
        }
        Err(0, "%s", kUsage);
        return 1;
    }
  }
  if (optind != argc - 1 && !(optind == argc && !internal.empty())) {
    Err(0, "%s", kUsage);
    return 1;
  }
  const char* path = optind < argc ? argv[optind] : nullptr;
  if (path && IsC128File(path)) c128 = true;

  std::unique_ptr<Machine> m;
  if (int rc = MachineNewModel(c128 ? Model::kC128 : Model::kC64, m); rc != 0) return 1;
  if (!internal.empty()) {
    std::vector<uint8_t> rom;
    int rc = ReadWholeFile(internal, rom);
    if (rc == 0) rc = MachineAttachInternalRom(*m, rom);
    if (rc != 0) {
      Err(0, "zq-machine: cannot put %s into the internal socket (rc=%d)\n", internal.c_str(), rc);
      return 1;
    }
  }
  if (path) {
    std::vector<uint8_t> image;
    int rc = ReadWholeFile(path, image);
    if (rc == 0) rc = MachineAttachCrtAs(*m, image, board);
    if (rc != 0) {
      Err(0, "zq-machine: cannot attach %s (rc=%d)\n", path, rc);
      return 1;
    }
  }
  for (const auto& [device, image] : disks) {
    if (int rc = MachineAttachDiskFile(*m, device, image); rc != 0) {
      Err(0, "zq-machine: cannot attach disk %s to drive %d (rc=%d)\n", image.c_str(), device, rc);
      return 1;
    }
  }

  // Boot, then type the keys, then run out the rest.
  MachineEvent event;
  const uint64_t start = m->cpu.cycles;
  bool stopped = RunUntil(*m, start + std::min<uint64_t>(wait, cycles), follow, event);
  if (!stopped) {
    if (MachineTypeChords(*m, keys) != 0) return 1;
    stopped = RunUntil(*m, start + cycles, follow, event);
  }
  if (!stopped) {
    event = MachineEvent{};
    event.address = m->cpu.pc;
    event.cycle = m->cpu.cycles;
  }

  for (std::string line : ScreenText(*m)) {
    line.erase(line.find_last_not_of(' ') + 1);
    Out(0, "%s\n", line.c_str());
  }
  const ScreenColours colours = ScreenColoursOf(*m);
  const CartState cart = MachineCartState(*m);
  Out(0, "colours: border %u, background %u\n", colours.border, colours.background);
  Out(0, "cartridge: %s, mode %s, bank %" PRIu32 "\n", cart.model.c_str(), CartModeName(cart.mode), cart.bank);
  Out(0, "event: %s\n", MachineEventText(event).c_str());
  Out(0, "cycles: %" PRIu64 "\n", event.cycle - start);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Err(0, "zq-machine: cannot write the output\n");
    return 1;
  }
  return 0;
}

}  // namespace zq::machine
