// The machine's disk drives, devices 8 to 11, at the level of the KERNAL,
// for the C64, the C128 (whose KERNAL has the C64's calls, vectors and
// cells; its LOAD vector points at $F26C, and it reads the file name in
// the bank SETBNK gave and loads into the bank it gave for the data) and
// the 264 (its own vectors and cells).
//
// The serial bus is not modelled: there is no drive CPU, no TALK/LISTEN
// handshake and no timing. Instead the machine serves the KERNAL's file
// routines in C++ (MachineServe) at the addresses their vectors point to
// by default — on the C64 OPEN $F34A, CLOSE $F291, CHKIN $F20E, CLRCHN
// $F333, CHRIN $F157, CLALL $F32F and LOAD $F4A5 (entered from $F49E with
// X/Y stored and load or verify in A); on the 264 the defaults of its own vectors
// at $0318-$032F (machine/264/264_rom.h, LOAD entered from $F043) — and
// answers them as a KERNAL talking to a 1541 with a D64 image would: carry
// and A, X/Y, the status byte $90, the input device ($99 on the C64, $98 on
// the 264), the bytes of a file or of the directory listing, and the
// drive's error channel 15. Each computer's calls read their parameters
// from its own zero page (the C64's and the C128's SETLFS/SETNAM cells
// $B7-$BC, the 264's $AB-$B0). The KERNAL's table of open files (at most 10) is kept here as
// well. A program reads the same bytes and results as from a real drive,
// only without the time the bus takes. (The 1551 on the 264's parallel
// port is not modelled: its test addresses never answer.)
//
// What a served routine reads and writes goes through the CPU's view of
// memory (a LOAD under a ROM writes the RAM below it, as the KERNAL's own
// stores would). Routines for the other devices (keyboard, tape, RS-232,
// screen: device numbers 0-3) are left to the synthetic ROM: the call
// stops the run as an unmodelled routine, as does writing to a disk
// (secondary address 1, a ",W" or ",A" mode) and LOAD's verify.
//
// Choices where the drive's behaviour is not otherwise fixed:
// - Status: OPEN, CHKIN and LOAD start from $90 = 0 (an OPEN without a
//   secondary address or a name does not reach the device, which is then
//   not asked whether it is there); CHRIN adds bit 6
//   (EOI) with a file's last byte; a read with nothing to give (a file not
//   found, a channel not open, a damaged chain) adds $42 (EOI and read
//   time-out) and gives what the KERNAL's ACPTR leaves in A then (its port
//   of the bus lines); once the status is not 0, CHRIN reads nothing and
//   gives $0D, as the KERNAL's does. A device with no disk adds bit 7.
// - A file whose chain is damaged gives its bytes up to the damage, then
//   the time-out; the error channel names the damage. LOAD of it, as the
//   KERNAL's own LOAD with a 1541: it fails as "file not found" (A = 4)
//   when not even the load address came; else what came is in memory and
//   the LOAD waits for the rest (the served routine returns to itself,
//   interrupts on) until RUN/STOP, which empties the keyboard buffer and
//   ends the input and output as STOP does; it then returns carry set, A =
//   0 (the KERNAL's "break"), the status $40.
// - The error channel reads "00, OK,00,00" after an attach, a reset, a
//   good OPEN or LOAD, the commands "I" and "UJ", and after a message was
//   read to its end (CR with EOI). Read errors: "66,ILLEGAL TRACK OR
//   SECTOR,tt,ss" for a link outside the disk (tt,ss: the link), "20,READ
//   ERROR,tt,ss" for a sector a short image does not hold, a chain that
//   comes back to a sector it read, and a bad last-byte offset. Other
//   commands are ignored.
// - OPEN of a device without a disk fails with A = 5 but keeps its entry
//   in the file table until CLOSE, so that a program must close it.
// - LOAD: device numbers 0, 2 and 3 are illegal (A = 9); any secondary
//   address but 0 loads to the file's own address. The end address is
//   also stored at $AE/$AF on the C64 and the C128; the 264 gets it in X/Y
//   only.
// - A hardware reset (MachineReset) closes every file and channel; the
//   disks stay.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "machine/drives/d64.h"

namespace zq::machine {

struct Machine;

inline constexpr int kFirstDrive = 8;
inline constexpr int kLastDrive = 11;
inline constexpr int kDriveCount = kLastDrive - kFirstDrive + 1;

// The C64 KERNAL routines the drive serves (the default targets of the
// vectors at $031A-$0331, and the LOAD entry after $F49E); machine/rom/rom.s
// must leave them as fill bytes. The C128's are the same but for LOAD; the
// 264's: machine/264/264_rom.h.
inline constexpr uint16_t kServeOpen = 0xF34A;
inline constexpr uint16_t kServeClose = 0xF291;
inline constexpr uint16_t kServeChkin = 0xF20E;
inline constexpr uint16_t kServeClrchn = 0xF333;
inline constexpr uint16_t kServeChrin = 0xF157;
inline constexpr uint16_t kServeClall = 0xF32F;
inline constexpr uint16_t kServeLoad = 0xF4A5;
inline constexpr uint16_t kServeLoad128 = 0xF26C;  // the C128's, entered from $F265

// Result codes.
inline constexpr int kDriveBadDevice = -40;  // not a drive number (8-11)

// A channel of a drive: what a read from its secondary address gives.
struct DriveChannel {
  bool open = false;
  std::vector<uint8_t> bytes;
  size_t pos = 0;
  bool cut = false;  // ends in a read time-out instead of EOI
};

struct DiskDrive {
  bool hasDisk = false;
  D64Disk disk;
  std::array<DriveChannel, 15> channels;  // secondary addresses 0-14
  std::string message;                     // the error channel's text with its CR
  size_t messagePos = 0;
};

// An entry of the KERNAL's file table.
struct KernalFile {
  uint8_t logical = 0, device = 0, secondary = 0;
};

// The serial bus as the computers' own KERNALs drive it (machine/drives/serial_bus.h):
// who was addressed, and what a listener is being sent.
struct SerialState {
  int listener = -1;  // the drive addressed to listen, or -1
  int talker = -1;    // the drive addressed to talk, or -1
  int channel = -1;   // the secondary address that followed (0-15), or -1
  enum class Mode : uint8_t { kNone, kOpen, kData } mode = Mode::kNone;
  std::vector<uint8_t> received;  // an OPEN's name, or a command
};

struct DriveBus {
  std::array<DiskDrive, kDriveCount> drives;
  std::vector<KernalFile> files;  // at most 10 (the stand-in's file calls)
  int inputDevice = -1;           // the drive and channel CHKIN made the input
  int inputChannel = -1;          // (15 = the error channel; -1 none)
  bool loadWaiting = false;       // the stand-in's LOAD waits for a file that stopped coming
  SerialState serial;
};

// The drive's side, shared by the stand-in's file calls and the serial bus.
//
// The drive of `device` with a disk in it, or null (an absent device).
DiskDrive* DrivePresent(Machine& m, int device);
// What a name sent on channel `channel` of the drive does: on the error
// channel a command, on another an OPEN for reading (the listing for "$").
// False, with nothing done, for an OPEN for writing (a ",W" or ",A" mode
// or channel 1), which is not modelled.
[[nodiscard]] bool DriveOpen(DiskDrive& drive, int channel, std::span<const uint8_t> name);
// Closes a channel (the error channel stays). Never fails.
void DriveClose(DiskDrive& drive, int channel);
// The next byte channel `channel` talks: 0 with the byte and `last` set
// for the last (EOI); -1 when it has nothing to give (not open, past its
// end, a file not found, a damaged chain).
[[nodiscard]] int DriveTalk(DiskDrive& drive, int channel, uint8_t& byte, bool& last);

// Inserts the disk `d64` (copied) into drive `device` (8-11), replacing
// any disk there; the drive's channels close and its error channel says
// "00, OK,00,00". 0, kDriveBadDevice, or D64ReadBuf's kD64BadSize.
[[nodiscard]] int MachineAttachDisk(Machine& m, int device, Bytes d64);
// The same from a file: also -99 (cannot open) and ReadWholeFile's -9.
[[nodiscard]] int MachineAttachDiskFile(Machine& m, int device, const std::string& path);
// Takes the disk out of drive `device`: it then answers as an absent
// device. 0, or kDriveBadDevice.
[[nodiscard]] int MachineDetachDisk(Machine& m, int device);

// True when the file name `name` (bytes as on disk, no padding) matches
// `pattern`: `*` matches the rest of the name whatever it is, `?` any one
// character, every other byte itself.
bool DriveNameMatches(std::span<const uint8_t> pattern, std::span<const uint8_t> name);

// For the machine: gives it its (empty) drives and serves the routines
// above (MachineNew), and closes every file and channel (MachineReset).
// Never fail.
void DriveBusInstall(Machine& m);
void DriveBusReset(Machine& m);

}  // namespace zq::machine
