#include "machine/runner.h"

#include <getopt.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "core/file_io.h"
#include "core/fprop.h"
#include "core/number.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "machine/c128/c128_cartridge.h"
#include "machine/drives/d64.h"
#include "machine/drives/drive.h"
#include "machine/machine.h"
#include "machine/264/264.h"
#include "machine/c64/c64_rom.h"
#include "machine/rom_set.h"
#include "machine/screen.h"

namespace zq::machine {

namespace {

// The largest image the C128's internal socket takes (32K); a larger file is
// refused before it is read.
constexpr size_t kInternalRomMax = 0x8000;

// The disk options: the value getopt_long returns for each drive is
// kDiskOption + the device number.
constexpr int kDiskOption = 0x100;
enum LongOnly : int { kC16Option = 0x200, kRamOption, kSlotOption, kMagicDeskOption, kRomsOption };

// The --slot names.
struct SlotName {
  const char* name;
  Slot264 slot;
};
constexpr SlotName kSlotNames[] = {
    {"function", Slot264::kFunction}, {"c1", Slot264::kCartridge1}, {"c2", Slot264::kCartridge2}};

// The machine for FILE: the computer its CRT signature names, the C128
// with --c128 (or --internal), or the 264 with --c16 (a file without a
// CRT signature is then a raw image).
struct Target {
  bool c128 = false;
  C128Cart board = C128Cart::kAuto;
  std::string internal;  // a raw image for the C128's internal socket
  bool c264 = false;
  uint32_t ram = 0x10000;
  Slot264 slot = Slot264::kFunction;
  bool magicDesk = false;  // a raw image is MagicDesk 264's, not a function ROM
  std::string roms;        // the ROM set's folder (empty: the stand-in ROMs)
};

// The ROM set of --roms for `model` (null without one: the stand-in); 1
// with the message printed when it cannot serve.
int LoadRoms(const Target& target, Model model, std::shared_ptr<const RomSet>& out) {
  if (target.roms.empty()) return 0;
  std::vector<std::string> refused;
  if (RomSetLoad(target.roms, out, refused) != 0) {
    Err(0, "zq-machine: cannot read the ROM folder %s\n", target.roms.c_str());
    return 1;
  }
  for (const std::string& file : refused) Err(0, "zq-machine: unknown ROM image refused: %s\n", file.c_str());
  if (std::string missing; RomSetCheck(*out, model, missing) != 0) {
    Err(0, "zq-machine: the ROM folder %s lacks %s\n", target.roms.c_str(), missing.c_str());
    return 1;
  }
  return 0;
}

// 0 with the machine built and the cartridge attached (`path` null: none,
// the C128's internal ROM only); 1 with the message printed.
int MakeMachine(const char* path, Target target, std::unique_ptr<Machine>& m) {
  std::vector<uint8_t> file;
  if (path) {
    if (int rc = ReadFileAtMost(path, crt::kMaxFileSize, file); rc != 0) {
      if (rc == kFileTooLarge) {
        Err(0, "zq-machine: %s: larger than any cartridge (%zu bytes at most)\n", path, crt::kMaxFileSize);
      } else {
        Err(0, "zq-machine: cannot attach %s (rc=%d)\n", path, rc);
      }
      return 1;
    }
  }
  const int32_t system = path ? CrtSignatureSystem(file) : 0;
  if (system == kSystem264) target.c264 = true;
  if (system == kSystemC128) target.c128 = true;
  if (target.c264 && target.c128) {
    Err(0, "zq-machine: %s\n", "a 264 and a C128 at once");
    return 1;
  }
  const Model model = target.c264 ? Model::k264 : target.c128 ? Model::kC128 : Model::kC64;
  std::shared_ptr<const RomSet> roms;
  if (LoadRoms(target, model, roms) != 0) return 1;
  if (MachineNewWithRoms(model, roms, m) != 0) return 1;
  if (!target.internal.empty()) {
    std::vector<uint8_t> rom;
    int rc = ReadFileAtMost(target.internal, kInternalRomMax, rom);
    if (rc == 0) rc = MachineAttachInternalRom(*m, rom);
    if (rc != 0) {
      Err(0, "zq-machine: cannot put %s into the internal socket (rc=%d)\n", target.internal.c_str(), rc);
      return 1;
    }
  }
  if (!path) return 0;
  int rc = 0;
  if (target.c264) {
    if (MachineSetRamSize(*m, target.ram) != 0) return 1;
    if (system != 0) {
      rc = MachineAttach264Crt(*m, file, target.slot);
    } else {
      rc = MachineAttach264Image(*m, file, target.magicDesk ? Image264::kMagicDesk : Image264::kFunctionRom,
                                 target.slot);
    }
  } else {
    rc = MachineAttachCrtAs(*m, file, target.board);
  }
  if (rc != 0) {
    Err(0, "zq-machine: cannot attach %s (rc=%d)\n", path, rc);
    return 1;
  }
  return 0;
}

// A positive number in the project's number syntax, nothing after it.
bool ParseCount(const char* text, unsigned long& out) {
  // Both ends are checked: empty text consumes nothing, and "12x" consumes 2 of 3 characters, so
  // both fail. Zero fails too, and `out` keeps its old value on failure.
  const std::string_view view(text);
  const ParsedNumber n = ParseNumber(view);
  if (n.consumed == 0 || n.consumed != view.size() || n.value <= 0) return false;
  out = static_cast<unsigned long>(n.value);
  return true;
}

// Runs until the CPU's cycle count reaches `end` or an event stops the run,
// going on through the hand-overs that hold code (the KERNAL reset, BASIC's
// interpreter loop, the C128's switch to C64 mode) when `follow` is set, and
// on the computers' own ROMs through every hand-over; true when an event
// stopped it (`event` tells which).
bool RunUntil(Machine& m, uint64_t end, bool follow, MachineEvent& event) {
  // On the computers' own ROMs every hand-over holds the ROM's code: the run
  // goes on through each (a bad BASIC state there still stops it).
  const bool throughAll = !m.roms->standIn;
  for (;;) {
    if (m.cpu.cycles >= end) return false;
    const uint64_t cycles = end - m.cpu.cycles;
    const EventKind kind = follow && !throughAll ? MachineRunFollowing(m, cycles, event) : MachineRun(m, cycles, event);
    if (throughAll && kind == EventKind::kHandOver) continue;
    return kind != EventKind::kCycles;
  }
}

}  // namespace

int MachineRunnerMain(int argc, char** argv) {
  static constexpr CliOption kOptions[] = {
      {.id = 'k', .longName = "keys", .value = "K1,K2,...", .help = "type these keys (LSHIFT+A holds both)"},
      {.id = 'c', .longName = "cycles", .value = "N", .help = "run N cycles in all (10000000)"},
      {.id = 'w', .longName = "wait", .value = "N", .help = "wait N cycles before the first key (3000000)"},
      {.id = kDiskOption + 8, .longName = "disk", .value = "D.d64", .help = "a disk image in drive 8"},
      {.id = kDiskOption + 8, .longName = "disk8", .value = "D.d64", .help = "the same"},
      {.id = kDiskOption + 9, .longName = "disk9", .value = "D.d64", .help = "a disk image in drive 9"},
      {.id = kDiskOption + 10, .longName = "disk10", .value = "D.d64", .help = "a disk image in drive 10"},
      {.id = kDiskOption + 11, .longName = "disk11", .value = "D.d64", .help = "a disk image in drive 11"},
      {.id = 'f', .longName = "follow", .help = "go on through the hand-overs the ROM's code holds"},
      {.id = '8', .longName = "c128", .help = "the machine is a C128"},
      {.id = 'b', .longName = "cart", .value = "BOARD", .help = "the C128 board of the CRT file"},
      {.id = 'i', .longName = "internal", .value = "ROM.bin", .help = "a raw image in the C128's internal socket"},
      {.id = kC16Option, .longName = "c16", .help = "the machine is a 264; a raw image is its function ROM"},
      {.id = kRamOption, .longName = "ram", .value = "16|32|64", .help = "the 264's RAM in kilobytes"},
      {.id = kSlotOption, .longName = "slot", .value = "function|c1|c2", .help = "where the 264's image goes"},
      {.id = kMagicDeskOption, .longName = "magicdesk", .help = "the 264's raw image is MagicDesk 264's"},
      {.id = kRomsOption, .longName = "roms", .value = "DIR", .help = "the computers' own ROM images in DIR"},
  };
  static constexpr CliProgram kProgram = {
      .name = "zq-machine",
      .operands = "[FILE.crt]",
      .summary = "Boots a cartridge on the headless C64, C128 or 264 and prints its screen.",
      .version = "1.16",
      .options = kOptions,
  };
  unsigned long cycles = kRunnerDefaultCycles;
  unsigned long wait = kRunnerDefaultWait;
  std::vector<std::string> keyLists;
  Target target;
  bool follow = false;
  std::vector<std::pair<int, std::string>> disks;  // device, image file
  CliParser cli;
  CliBegin(cli, kProgram, argc, argv);
  for (;;) {
    const int opt = CliNext(cli);
    if (opt == kCliDone) break;
    if (opt == kCliStop) return cli.exitCode;  // help, version or a wrong option (reported)
    const char* optarg = cli.value;
    switch (opt) {
      case 'k':
        keyLists.emplace_back(optarg);
        break;
      case kC16Option:
        target.c264 = true;
        break;
      case kMagicDeskOption:
        target.magicDesk = true;
        break;
      case kRomsOption:
        target.roms = optarg;
        break;
      case kRamOption: {
        unsigned long kilobytes = 0;
        if (!ParseCount(optarg, kilobytes) || (kilobytes != 16 && kilobytes != 32 && kilobytes != 64)) {
          Err(0, "zq-machine: bad RAM size \"%s\" (16, 32 or 64)\n", optarg);
          return 1;
        }
        target.ram = static_cast<uint32_t>(kilobytes * 1024);
        break;
      }
      case kSlotOption: {
        const SlotName* found = nullptr;
        for (const SlotName& n : kSlotNames) {
          if (std::string_view(optarg) == n.name) found = &n;
        }
        if (!found) {
          Err(0, "zq-machine: bad slot \"%s\" (function, c1 or c2)\n", optarg);
          return 1;
        }
        target.slot = found->slot;
        break;
      }
      case 'f':
        follow = true;
        break;
      case '8':
        target.c128 = true;
        break;
      case 'b':
        if (const C128CartInfo* row = FindC128CartOption(optarg)) {
          target.board = row->id;
          break;
        }
        Err(0, "zq-machine: unknown board \"%s\"\n", optarg);
        return 1;
      case 'i':
        target.internal = optarg;
        target.c128 = true;
        break;
      case 'c':
      case 'w':
        if (!ParseCount(optarg, opt == 'c' ? cycles : wait)) {
          Err(0, "zq-machine: bad number \"%s\"\n", optarg);
          return 1;
        }
        break;
      default:
        disks.emplace_back(opt - kDiskOption, optarg);  // only the disk options are left
        break;
    }
  }
  const std::vector<std::string> operands = CliOperands(cli);
  if (operands.size() > 1) return CliUsageError(kProgram, "give at most one file");
  const char* path = operands.empty() ? nullptr : operands.front().c_str();

  std::unique_ptr<Machine> m;
  if (MakeMachine(path, target, m) != 0) return 1;
  std::vector<KeyChord> keys;
  std::vector<uint64_t> holds;
  for (const std::string& list : keyLists) {
    if (std::string unknown; KeyListParse(list, keys, unknown, m->model, &holds) != 0) {
      Err(0, "zq-machine: unknown key \"%s\"\n", unknown.c_str());
      return 1;
    }
  }
  for (const auto& [device, image] : disks) {
    if (int rc = MachineAttachDiskFile(*m, device, image); rc != 0) {
      if (rc == kFileTooLarge) {
        Err(0, "zq-machine: %s: larger than any D64 disk image (%zu bytes at most)\n", image.c_str(),
            d64::kImageSizeWithErrors);
        return 1;
      }
      Err(0, "zq-machine: cannot attach disk %s to drive %d (rc=%d)\n", image.c_str(), device, rc);
      return 1;
    }
  }

  // Boot, then type the keys, then run out the rest.
  MachineEvent event;
  const uint64_t start = m->cpu.cycles;
  bool stopped = RunUntil(*m, start + std::min<uint64_t>(wait, cycles), follow, event);
  if (!stopped) {
    if (MachineTypeChords(*m, keys, kModelKeyTiming, kModelKeyTiming, holds) != 0) return 1;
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
  if (m->model == Model::k264) {
    Out(0, "colours: border $%02X, background $%02X\n", colours.border, colours.background);
    Out(0, "cartridge: %s, slot %s, bank %" PRIu32 "\n", cart.model.c_str(),
        m->cart ? SlotName264(m->t264->io.slot) : "none", cart.bank);
  } else {
    Out(0, "colours: border %u, background %u\n", colours.border, colours.background);
    Out(0, "cartridge: %s, mode %s, bank %" PRIu32 "\n", cart.model.c_str(), CartModeName(cart.mode), cart.bank);
  }
  Out(0, "event: %s\n", MachineEventText(event).c_str());
  Out(0, "cycles: %" PRIu64 "\n", event.cycle - start);
  for (const UnmodelledRead& r : m->unmodelledReads) {
    Out(0, "unmodelled register $%04X read %" PRIu64 " times, first at cycle %" PRIu64 "\n", r.address, r.count,
        r.firstCycle - start);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Err(0, "zq-machine: cannot write the output\n");
    return 1;
  }
  return 0;
}

}  // namespace zq::machine
