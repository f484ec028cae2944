// The computers the machine models, each one row of operations over the
// shared core (CPU, keys, breakpoints, served routines, drives, the run):
// its chips' reset and timing, its memory map and I/O, its synthetic ROM's
// named points, its KERNAL's view of memory and its cartridges. The BASIC
// state its hand-overs check is a layout per computer
// (machine/basic_state.h). The C128 in C64 mode runs on the C64's row
// (machine/c128/c128_model.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "core/byte_order.h"

#include "machine/machine.h"
#include "machine/c64/c64_rom.h"

namespace zq::machine {

struct ModelOps {
  Model model;
  const char* name;
  // The chips to their reset state (the CPU port is reset before).
  void (*resetChips)(Machine& m);
  // The page tables from the current configuration (port, banking,
  // cartridge lines and banks).
  void (*rebuildMap)(Machine& m);
  // The accesses the page tables do not serve (I/O, open addresses, writes
  // a cartridge or a register sees); the CPU port at $00/$01 is the core's.
  uint8_t (*readSlow)(Machine& m, uint16_t address);
  void (*writeSlow)(Machine& m, uint16_t address, uint8_t value);
  // What a read would give without touching a chip (for MachinePeek).
  uint8_t (*peekSlow)(const Machine& m, uint16_t address);
  // The chips' timing by `cycles`, and the IRQ and NMI lines from them.
  void (*advanceChips)(Machine& m, int cycles);
  void (*updateInterrupts)(Machine& m);
  // Whether `pc` lies in the system ROM as mapped now, and the points of the
  // stand-in ROM and of the computer's own (machine/rom_points.h).
  bool (*inSystemRom)(const Machine& m, uint16_t pc);
  const RomProfile* standInProfile;
  const RomProfile* realProfile;
  // The KERNAL's view of memory for its file calls: the file name SETNAM
  // (and on the C128 SETBNK) gave, and where LOAD writes.
  uint8_t (*readName)(Machine& m, uint16_t address);
  void (*writeLoad)(Machine& m, uint16_t address, uint8_t value);
  // The hand-over point of the KERNAL reset.
  uint16_t resetPoint;
  // How long a typed key is held and released by default: two of the
  // KERNAL's keyboard scans each, below its repeat delay.
  uint64_t keyHoldCycles;
  uint64_t keyGapCycles;
  // Plugs in the cartridge of a CRT file image for this computer and resets
  // (MachineAttachCrtAs, with the C128 board the caller names).
  int (*attachCrt)(Machine& m, Bytes crtImage, C128Cart board);
  // The processor port's inputs that read 1 when no output drives them.
  uint8_t portPullUps;
};

extern const ModelOps kC64Model;
extern const ModelOps kC128Model;
extern const ModelOps k264Model;

// The row of `model`, or null for a computer not modelled.
const ModelOps* FindModel(Model model);

// The profile of the ROM the machine runs now (its row's, the stand-in's or
// the computer's own).
const RomProfile& MachineProfile(const Machine& m);
// The point at `address` in the machine's profile (the stand-in's also in
// the shared jump table's), or null.
const RomPoint* MachineFindPoint(const Machine& m, uint16_t address);

}  // namespace zq::machine
