// Builders for the drive tests: D64 images written by Debian's cc1541 from
// PRG files the test writes, the geometry of a D64 image worked out on its
// own (for patching damaged images), and calling a KERNAL routine on the
// machine with the cells SETLFS and SETNAM would set.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/test_support.h"

namespace zqtest {

// A file to put on a test disk. The name is given as cc1541 takes it:
// lower-case ASCII letters become the PETSCII letters $41-$5A.
struct DiskFile {
  std::string name;
  std::vector<uint8_t> bytes;  // the whole file, load address first
  std::string type = "PRG";    // PRG, SEQ, USR, REL or DEL
  bool locked = false;
  bool open = false;           // not closed ("*" in the listing)
};

// The PETSCII bytes cc1541 writes for such a name.
std::vector<uint8_t> Petscii(const std::string& name);

// Runs cc1541 in `dir` to make a disk named `diskName` with ID `id` (both
// as cc1541 takes them) holding `files` in order, and returns the image
// (empty and a test failure when cc1541 is missing or fails). `extra` are
// further options given before each file (e.g. {"-r", "20"}).
std::vector<uint8_t> MakeDisk(const TempDir& dir, const std::string& diskName, const std::string& id,
                              const std::vector<DiskFile>& files, const std::vector<std::string>& extra = {});

// The size in blocks of a file of `size` bytes: 254 data bytes a sector.
uint16_t BlocksOf(size_t size);

// Byte offset of track/sector: tracks 1-17 have 21 sectors, 18-24 19,
// 25-30 18, 31-35 17.
size_t SectorAt(int track, int sector);

struct TrackSector {
  int track, sector;
};
// The sectors of the chain from track/sector in `image` (stops at a
// repeat or after 683 sectors).
std::vector<TrackSector> ChainOf(const std::vector<uint8_t>& image, int track, int sector);
// The first track/sector of the directory entry named `name` (PETSCII).
TrackSector FirstSectorOf(const std::vector<uint8_t>& image, const std::vector<uint8_t>& name);

// Runs a C64 without a cartridge from its reset until the KERNAL is
// initialised: the stand-in to BASIC's cold start, the computer's own ROMs
// to READY; then sets MSGFLG ($9D) to 0 (no messages), as for a program
// that runs.
void BootWithoutCartridge(zq::machine::Machine& m);
// A new C64 (BASIC and KERNAL showing) booted so.
std::unique_ptr<zq::machine::Machine> BareMachine();

// What CHRIN gives from a drive that does not talk (the KERNAL's ACPTR
// times out): CIA 2's port A with the bus lines released, as IOINIT left it
// ($07: VIC bank 0), the clock and data inputs high.
inline constexpr uint8_t kNoTalkerByte = 0xC7;

// What a routine returned.
struct DriveCall {
  uint8_t a = 0, x = 0, y = 0;
  bool carry = false;
  zq::machine::EventKind stop = zq::machine::EventKind::kBreakpoint;  // kBreakpoint: it returned
  uint16_t stopAt = 0;
};

// Calls `routine` with JSR from a stub in RAM at $C000 (interrupts
// masked), with A, X, Y and the carry given, and returns the registers
// after it; a run that stops elsewhere gives that event.
DriveCall Call(zq::machine::Machine& m, uint16_t routine, uint8_t a = 0, uint8_t x = 0, uint8_t y = 0,
                bool carryIn = false);
// Runs on a call that had not returned (Call ended at its cycle limit) for
// `cycles` more: the registers when it returns, or the event.
DriveCall GoOnWithCall(zq::machine::Machine& m, uint64_t cycles);

// The cells SETLFS and SETNAM set: $B8 logical file, $BA device, $B9
// secondary address; $B7 name length, $BB/$BC its address (the name is put
// at $C200).
void SetFile(zq::machine::Machine& m, uint8_t logical, uint8_t device, uint8_t secondary,
             const std::vector<uint8_t>& name);

// The bytes of the current input read with CHRIN until the status $90 is
// not 0 (at most `limit`), and the status then.
struct ReadResult {
  std::vector<uint8_t> bytes;
  uint8_t status = 0;
};
ReadResult ReadAll(zq::machine::Machine& m, size_t limit = 70000);

}  // namespace zqtest
