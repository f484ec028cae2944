#include "machine/drives/drive.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/file_io.h"
#include "machine/chips/cia.h"
#include "machine/machine.h"
#include "machine/model.h"
#include "machine/264/264_rom.h"
#include "machine/rom_set.h"
#include "machine/drives/serial_bus.h"
#include "machine/system_cells.h"

namespace zq::machine {

namespace {

// Each KERNAL (a row of machine/model.h): the cells of its file calls and
// the routines served (the default targets of its file vectors).
struct DriveCells {
  Model model;
  uint16_t status;       // I/O status byte
  uint16_t loadVerify;   // 0 load, 1 verify
  uint16_t input;        // input device
  uint16_t output;       // output device
  uint16_t loadEnd;      // end address + 1 after LOAD (0: not kept)
  uint16_t nameLength, logical, secondary, device, nameAddress;
  uint16_t loadStart;    // X/Y of LOAD, as its entry stores them
  uint16_t open, close, chkin, clrchn, chrin, clall, load;
  bool verifyInA;        // LOAD is entered with load (0) or verify in A, not yet in `loadVerify`
  uint16_t keyCount;     // keys in the keyboard buffer (STOP empties it)
};
constexpr DriveCells kDriveCells[] = {
    {Model::kC64, 0x90, 0x93, 0x99, 0x9A, 0xAE, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xC3, kServeOpen, kServeClose,
     kServeChkin, kServeClrchn, kServeChrin, kServeClall, kServeLoad, true, 0xC6},
    {Model::kC128, 0x90, 0x93, 0x99, 0x9A, 0xAE, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xC3, kServeOpen, kServeClose,
     kServeChkin, kServeClrchn, kServeChrin, kServeClall, kServeLoad128, true, kC128Ndx},
    {Model::k264, c264::kStatus, k264LoadVerify, c264::kDfltn, c264::kDflto, 0, c264::kFnlen, c264::kLa,
     c264::kSa, c264::kFa, c264::kFnadr, k264LoadStart, k264ServeOpen, k264ServeClose, k264ServeChkin,
     k264ServeClrchn, k264ServeChrin, k264ServeClall, k264ServeLoad, false, c264::kNdx},
};
constexpr uint16_t kStopKey = 0x91;   // the STOP key's column as the interrupt last read it
constexpr uint8_t kStopDown = 0x7F;   // RUN/STOP down, and no other key of its column

// The cells of the KERNAL `m` runs now (a C128 in C64 mode: the C64's).
const DriveCells& CellsOf(const Machine& m) {
  for (const DriveCells& cells : kDriveCells) {
    if (cells.model == m.ops->model) return cells;
  }
  return kDriveCells[0];
}

// Status bits.
constexpr uint8_t kStatusTimeOut = 0x02;
constexpr uint8_t kStatusEoi = 0x40;
constexpr uint8_t kStatusAbsent = 0x80;

// KERNAL error codes in A (carry set).
constexpr uint8_t kErrTooManyFiles = 1;
constexpr uint8_t kErrFileOpen = 2;
constexpr uint8_t kErrNotOpen = 3;
constexpr uint8_t kErrNotFound = 4;
constexpr uint8_t kErrNotPresent = 5;
constexpr uint8_t kErrNoName = 8;
constexpr uint8_t kErrIllegalDevice = 9;

constexpr size_t kMaxFiles = 10;
constexpr int kTape = 1;
constexpr int kFirstSerialDevice = 4;
constexpr int kErrorChannel = 15;
constexpr uint8_t kNoSecondary = 0x80;  // bit 7 of a secondary address: none given
constexpr uint8_t kSaveChannel = 1;     // secondary address 1 writes a file
constexpr uint8_t kReturn = 0x0D;

// The directory listing: a BASIC program for $0401.
constexpr uint16_t kListingAddress = 0x0401;
constexpr size_t kListingLineSize = 32;  // a file line with link, number and the 0
constexpr size_t kNameColumns = 16;
constexpr int kBlocksColumns = 4;        // the block count and the blanks before the '"'
constexpr uint8_t kReverseOn = 0x12;

// The drive's messages, by the code of what happened.
constexpr int kFileNotFound = -1;
struct DosMessage {
  int code;  // 0, kFileNotFound or a D64 read code
  int number;
  const char* text;
};
constexpr DosMessage kMessages[] = {
    {0, 0, " OK"},
    {kFileNotFound, 62, "FILE NOT FOUND"},
    {kD64Outside, 66, "ILLEGAL TRACK OR SECTOR"},
    {kD64Missing, 20, "READ ERROR"},
    {kD64Loop, 20, "READ ERROR"},
    {kD64BadOffset, 20, "READ ERROR"},
};

// The three letters of a file type, by its kind (type & 7).
constexpr const char* kTypeNames[] = {"DEL", "SEQ", "PRG", "USR", "REL", "???", "???", "???"};
static_assert(std::size(kTypeNames) == d64::kTypeKind + 1);

// PETSCII of the name syntax.
constexpr uint8_t kDollar = '$', kColon = ':', kComma = ',', kDrive0 = '0', kStar = '*', kQuery = '?';

DriveBus& Bus(Machine& m) {
  if (!m.drives) m.drives = std::make_shared<DriveBus>();
  return *m.drives;
}

DiskDrive* DriveOf(Machine& m, int device) {
  if (device < kFirstDrive || device > kLastDrive) return nullptr;
  return &Bus(m).drives[static_cast<size_t>(device - kFirstDrive)];
}


void SetMessage(DiskDrive& drive, int code, int track = 0, int sector = 0) {
  const DosMessage* msg = &kMessages[0];
  for (const DosMessage& row : kMessages) {
    if (row.code == code) msg = &row;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%02d,%s,%02d,%02d\r", msg->number, msg->text, track, sector);
  drive.message = text;
  drive.messagePos = 0;
}

void CloseChannels(DiskDrive& drive) {
  for (DriveChannel& c : drive.channels) c = DriveChannel{};
}

uint8_t Peek(Machine& m, uint16_t address) { return m.Read(address); }
uint16_t Peek16(Machine& m, uint16_t address) {
  return static_cast<uint16_t>(m.Read(address) | (m.Read(static_cast<uint16_t>(address + 1)) << 8));
}
void Poke16(Machine& m, uint16_t address, uint16_t value) {
  m.Write(address, static_cast<uint8_t>(value));
  m.Write(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}
void AddStatus(Machine& m, uint8_t bits) {
  const uint16_t status = CellsOf(m).status;
  m.Write(status, static_cast<uint8_t>(m.Read(status) | bits));
}

void SetCarry(Machine& m, bool on) {
  m.cpu.p = static_cast<uint8_t>(on ? (m.cpu.p | kFlagC) : (m.cpu.p & ~kFlagC));
}
// Carry set with a KERNAL error code in A.
bool Fail(Machine& m, uint8_t code) {
  m.cpu.a = code;
  SetCarry(m, true);
  return true;
}
bool Succeed(Machine& m) {
  SetCarry(m, false);
  return true;
}

// The file name SETNAM gave, read as the KERNAL reads it: through the
// CPU's view of memory, on the C128 in the bank SETBNK named.
std::vector<uint8_t> FileName(Machine& m) {
  const DriveCells& c = CellsOf(m);
  const uint8_t length = Peek(m, c.nameLength);
  const uint16_t address = Peek16(m, c.nameAddress);
  std::vector<uint8_t> name(length);
  for (uint8_t i = 0; i < length; ++i) name[i] = m.ops->readName(m, static_cast<uint16_t>(address + i));
  return name;
}

bool StartsWith(std::span<const uint8_t> text, std::initializer_list<uint8_t> prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

// A name as the drive reads it: "$" with an optional drive number and
// ":pattern" for the directory; else an optional "0:", the pattern and
// ",type" / ",mode" parts.
struct ParsedName {
  bool directory = false;
  std::vector<uint8_t> pattern;
  bool write = false;  // a ",W" or ",A" mode
};

ParsedName ParseName(std::span<const uint8_t> name) {
  ParsedName parsed;
  if (!name.empty() && name[0] == kDollar) {
    parsed.directory = true;
    std::span<const uint8_t> rest = name.subspan(1);
    if (!rest.empty() && rest[0] == kDrive0) rest = rest.subspan(1);
    if (!rest.empty() && rest[0] == kColon) {
      parsed.pattern.assign(rest.begin() + 1, rest.end());
    } else {
      parsed.pattern = {kStar};
    }
    return parsed;
  }
  if (StartsWith(name, {kDrive0, kColon})) name = name.subspan(2);
  const auto comma = std::find(name.begin(), name.end(), kComma);
  parsed.pattern.assign(name.begin(), comma);
  for (auto it = comma; it != name.end(); ++it) {
    if (*it == kComma && it + 1 != name.end() && (it[1] == 'W' || it[1] == 'A')) parsed.write = true;
  }
  return parsed;
}

int Digits(unsigned value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

uint8_t Shown(uint8_t c) { return c == d64::kPad ? ' ' : c; }

// Appends one BASIC line and sets its link to the address of the next.
void AppendLine(std::vector<uint8_t>& out, uint16_t number, const std::vector<uint8_t>& text) {
  const size_t start = out.size();
  out.resize(start + 4);
  PutLe16(out, start + 2, number);
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  PutLe16(out, start, static_cast<uint16_t>(kListingAddress + out.size() - 2));
}

void AppendText(std::vector<uint8_t>& text, const char* s) {
  while (*s) text.push_back(static_cast<uint8_t>(*s++));
}

std::vector<uint8_t> HeaderText(const D64Header& h) {
  std::vector<uint8_t> text{kReverseOn, '"'};
  for (uint8_t c : h.name) text.push_back(Shown(c));
  text.push_back('"');
  text.push_back(' ');
  for (uint8_t c : h.tail) text.push_back(Shown(c));
  return text;
}

std::vector<uint8_t> FileText(const D64Entry& e) {
  std::vector<uint8_t> text(static_cast<size_t>(std::max(0, kBlocksColumns - Digits(e.blocks))), ' ');
  text.push_back('"');
  text.insert(text.end(), e.name.begin(), e.name.end());
  text.push_back('"');
  text.insert(text.end(), kNameColumns - std::min(kNameColumns, e.name.size()), ' ');
  text.push_back((e.type & d64::kTypeClosed) ? ' ' : '*');
  AppendText(text, kTypeNames[e.type & d64::kTypeKind]);
  text.push_back((e.type & d64::kTypeLocked) ? '<' : ' ');
  const size_t used = 4 + text.size() + 1;
  if (used < kListingLineSize) text.insert(text.end(), kListingLineSize - used, ' ');
  return text;
}

// Puts what a read of `name` gives into `channel` and the outcome into the
// drive's message: the listing or the file's bytes, cut at a read error;
// nothing (cut at once) for a file not found.
void OpenForReading(DiskDrive& drive, const ParsedName& name, DriveChannel& channel) {
  channel = DriveChannel{};
  channel.open = true;
  D64Fault fault;
  D64Header header;
  if (D64ReadHeader(drive.disk, header, fault) != 0) {
    channel.cut = true;
    SetMessage(drive, fault.code, fault.track, fault.sector);
    return;
  }
  std::vector<D64Entry> entries;
  const int dirRc = D64ReadDirectory(drive.disk, entries, fault);
  if (name.directory) {
    channel.bytes = {static_cast<uint8_t>(kListingAddress), static_cast<uint8_t>(kListingAddress >> 8)};
    AppendLine(channel.bytes, 0, HeaderText(header));
    for (const D64Entry& e : entries) {
      if (DriveNameMatches(name.pattern, e.name)) AppendLine(channel.bytes, e.blocks, FileText(e));
    }
    if (dirRc != 0) {
      channel.cut = true;
      SetMessage(drive, fault.code, fault.track, fault.sector);
      return;
    }
    std::vector<uint8_t> text;
    AppendText(text, "BLOCKS FREE.");
    text.insert(text.end(), 13, ' ');
    AppendLine(channel.bytes, static_cast<uint16_t>(header.blocksFree), text);
    channel.bytes.push_back(0);
    channel.bytes.push_back(0);
    SetMessage(drive, 0);
    return;
  }
  const auto match = std::find_if(entries.begin(), entries.end(),
                                  [&name](const D64Entry& e) { return DriveNameMatches(name.pattern, e.name); });
  if (match == entries.end()) {
    channel.cut = true;
    if (dirRc != 0) {
      SetMessage(drive, fault.code, fault.track, fault.sector);
    } else {
      SetMessage(drive, kFileNotFound);
    }
    return;
  }
  if (D64ReadChain(drive.disk, match->track, match->sector, channel.bytes, fault) != 0) {
    channel.cut = true;
    SetMessage(drive, fault.code, fault.track, fault.sector);
    return;
  }
  SetMessage(drive, 0);
}

// Whether a name on `channel` opens a file for writing: channel 1 (SAVE)
// or a ",W" or ",A" mode (not for the error channel, the listing, or no
// name at all).
bool OpensForWriting(int channel, std::span<const uint8_t> name) {
  if (channel == kErrorChannel || name.empty()) return false;
  const ParsedName parsed = ParseName(name);
  return channel == kSaveChannel || (!parsed.directory && parsed.write);
}

// A command on the error channel: "I" and "UJ" clear the message; the
// others are not modelled and change nothing.
void RunCommand(DiskDrive& drive, std::span<const uint8_t> command) {
  if (!command.empty() && command.back() == kReturn) command = command.first(command.size() - 1);
  if (StartsWith(command, {'I'}) || StartsWith(command, {'U', 'J'})) SetMessage(drive, 0);
}

KernalFile* FindFile(DriveBus& bus, uint8_t logical) {
  for (KernalFile& f : bus.files) {
    if (f.logical == logical) return &f;
  }
  return nullptr;
}

// The channel number a secondary address selects, or -1 for none.
int ChannelOf(uint8_t secondary) { return (secondary & kNoSecondary) ? -1 : (secondary & 0x0F); }

void CloseFile(Machine& m, const KernalFile& file) {
  DriveBus& bus = Bus(m);
  const int channel = ChannelOf(file.secondary);
  if (DiskDrive* drive = DriveOf(m, file.device); drive && channel >= 0) DriveClose(*drive, channel);
  if (bus.inputDevice == file.device && bus.inputChannel == channel) bus.inputDevice = bus.inputChannel = -1;
}

void Clrchn(Machine& m) {
  m.Write(CellsOf(m).input, 0);
  m.Write(CellsOf(m).output, 3);
  m.cpu.a = 0;  // the registers the KERNAL's CLRCHN leaves
  m.cpu.x = 3;
  DriveBus& bus = Bus(m);
  bus.inputDevice = bus.inputChannel = -1;
}

// ---------------------------------------------------------------- served routines

bool ServeOpen(Machine& m) {
  const DriveCells& c = CellsOf(m);
  const uint8_t logical = Peek(m, c.logical), secondary = Peek(m, c.secondary), device = Peek(m, c.device);
  if (device < kFirstSerialDevice) return false;  // keyboard, tape, RS-232, screen
  const std::vector<uint8_t> name = FileName(m);
  const int channel = ChannelOf(secondary);
  DiskDrive* drive = DrivePresent(m, device);
  if (drive && channel >= 0 && OpensForWriting(channel, name)) return false;  // writing is not modelled
  DriveBus& bus = Bus(m);
  m.Write(c.status, 0);
  if (FindFile(bus, logical)) return Fail(m, kErrFileOpen);
  if (bus.files.size() >= kMaxFiles) return Fail(m, kErrTooManyFiles);
  bus.files.push_back(KernalFile{logical, device, secondary});
  // As the KERNAL's: without a secondary address or a name nothing goes to
  // the device, which is not even asked whether it is there.
  if (channel < 0 || name.empty()) return Succeed(m);
  if (!drive) {
    AddStatus(m, kStatusAbsent);
    return Fail(m, kErrNotPresent);
  }
  (void)DriveOpen(*drive, channel, name);
  return Succeed(m);
}

bool ServeClose(Machine& m) {
  DriveBus& bus = Bus(m);
  const uint8_t logical = m.cpu.a;
  const auto it = std::find_if(bus.files.begin(), bus.files.end(),
                               [logical](const KernalFile& f) { return f.logical == logical; });
  if (it != bus.files.end()) {
    const KernalFile file = *it;
    bus.files.erase(it);
    CloseFile(m, file);
  }
  return Succeed(m);
}

bool ServeChkin(Machine& m) {
  DriveBus& bus = Bus(m);
  m.Write(CellsOf(m).status, 0);
  const KernalFile* file = FindFile(bus, m.cpu.x);
  if (!file) return Fail(m, kErrNotOpen);
  if (!DrivePresent(m, file->device)) {
    AddStatus(m, kStatusAbsent);
    return Fail(m, kErrNotPresent);
  }
  bus.inputDevice = file->device;
  bus.inputChannel = ChannelOf(file->secondary);
  m.Write(CellsOf(m).input, file->device);
  return Succeed(m);
}

bool ServeClrchn(Machine& m) {
  Clrchn(m);
  return Succeed(m);
}

bool ServeClall(Machine& m) {
  DriveBus& bus = Bus(m);
  for (const KernalFile& file : bus.files) CloseFile(m, file);
  bus.files.clear();
  Clrchn(m);
  return Succeed(m);
}

// What the KERNAL's ACPTR leaves in A when no talker answers: the port of
// the bus lines as it reads with the lines released, the data line's bit
// clear (the C64 and the C128: CIA 2's port A, the inputs pulled up; the
// 264: the CPU's port).
uint8_t NoTalkerByte(const Machine& m) {
  if (m.ops->model == Model::k264) {
    const uint8_t latch = static_cast<uint8_t>(m.portLatch & ~0x07);
    return static_cast<uint8_t>(((latch & m.portDdr) | (~m.portDdr & m.portPullUps)) & 0xFE);
  }
  return static_cast<uint8_t>(CiaPortAOut(m.c64->cia2) & 0xC7);
}

// The next byte of the current input and the status bits it brings.
uint8_t ReadByte(Machine& m, uint8_t device) {
  DriveBus& bus = Bus(m);
  DiskDrive* drive = DrivePresent(m, device);
  uint8_t byte = 0;
  bool last = false;
  if (drive && bus.inputDevice == device && DriveTalk(*drive, bus.inputChannel, byte, last) == 0) {
    if (last) AddStatus(m, kStatusEoi);
    return byte;
  }
  AddStatus(m, kStatusEoi | kStatusTimeOut);
  return NoTalkerByte(m);
}

// As the KERNAL's CHRIN from a serial device: with a status already set
// (after the last byte, a time-out) it reads nothing and gives a CR.
bool ServeChrin(Machine& m) {
  const uint8_t device = Peek(m, CellsOf(m).input);
  if (device < kFirstSerialDevice) return false;  // keyboard, tape, RS-232, screen
  m.cpu.a = Peek(m, CellsOf(m).status) != 0 ? kReturn : ReadByte(m, device);
  return Succeed(m);
}

// RUN/STOP down, as the KERNAL's STOP reads it.
bool StopDown(Machine& m) { return m.Read(kStopKey) == kStopDown; }

// A LOAD whose file stopped coming, as the KERNAL's own goes on: it asks
// the drive for the next byte again and again (interrupts on, as its
// serial reads leave them, the time-out cleared each time) and ends only
// with RUN/STOP, which empties the keyboard buffer and ends the input and
// output (STOP's CLRCHN); the LOAD then returns carry set, A = 0. Until
// then the routine returns to itself.
bool WaitForStop(Machine& m) {
  const DriveCells& c = CellsOf(m);
  m.cpu.p &= static_cast<uint8_t>(~kFlagI);
  m.cpu.irqMasked = false;
  m.Write(c.status, static_cast<uint8_t>(m.Read(c.status) & ~kStatusTimeOut));
  if (!StopDown(m)) {
    const uint16_t again = static_cast<uint16_t>(c.load - 1);  // the RTS takes it to the routine
    m.Write(static_cast<uint16_t>(0x100 + m.cpu.sp--), static_cast<uint8_t>(again >> 8));
    m.Write(static_cast<uint16_t>(0x100 + m.cpu.sp--), static_cast<uint8_t>(again));
    m.cpu.a = 0;
    return true;
  }
  Bus(m).loadWaiting = false;
  Clrchn(m);
  m.Write(c.keyCount, 0);
  return Fail(m, 0);
}

bool Load(Machine& m) {
  const DriveCells& c = CellsOf(m);
  if (Peek(m, c.loadVerify) != 0) return false;  // verify is not modelled
  const uint8_t device = Peek(m, c.device);
  if (device == kTape) return false;              // the tape is not modelled
  m.Write(c.status, 0);
  if (device < kFirstSerialDevice) return Fail(m, kErrIllegalDevice);
  const std::vector<uint8_t> name = FileName(m);
  if (name.empty()) return Fail(m, kErrNoName);
  DiskDrive* drive = DrivePresent(m, device);
  if (!drive) {
    AddStatus(m, kStatusAbsent);
    return Fail(m, kErrNotPresent);
  }
  DriveChannel channel;
  OpenForReading(*drive, ParseName(name), channel);
  const std::vector<uint8_t>& bytes = channel.bytes;
  if (bytes.size() < 2) {
    AddStatus(m, kStatusEoi | kStatusTimeOut);
    return Fail(m, kErrNotFound);
  }
  uint16_t address = Peek(m, c.secondary) == 0 ? Peek16(m, c.loadStart) : Le16(bytes, 0);
  for (size_t i = 2; i < bytes.size(); ++i) m.ops->writeLoad(m, address++, bytes[i]);
  if (c.loadEnd != 0) Poke16(m, c.loadEnd, address);
  if (channel.cut) {  // the drive stops talking: the LOAD waits for the rest
    AddStatus(m, kStatusEoi | kStatusTimeOut);
    Bus(m).loadWaiting = true;
    return WaitForStop(m);
  }
  m.cpu.x = static_cast<uint8_t>(address);
  m.cpu.y = static_cast<uint8_t>(address >> 8);
  AddStatus(m, kStatusEoi);
  return Succeed(m);
}

// LOAD at each KERNAL's own entry (a C128 reaches both the C64's and its
// own, which the other mode's ROM does not hold): the 264's entry has put
// load (0) or verify into the cell, at the C64's and the C128's A still
// holds it.
bool ServeLoad(Machine& m) {
  const DriveCells& c = CellsOf(m);
  if (m.cpu.pc != c.load) return false;
  if (Bus(m).loadWaiting) return WaitForStop(m);
  if (c.verifyInA) {
    if (m.cpu.a != 0) return false;  // verify is not modelled
    m.Write(c.loadVerify, 0);
  }
  return Load(m);
}

}  // namespace

DiskDrive* DrivePresent(Machine& m, int device) {
  DiskDrive* drive = DriveOf(m, device);
  return drive && drive->hasDisk ? drive : nullptr;
}

bool DriveOpen(DiskDrive& drive, int channel, std::span<const uint8_t> name) {
  if (channel < 0 || channel > kErrorChannel) return true;
  if (OpensForWriting(channel, name)) return false;
  if (channel == kErrorChannel) {
    RunCommand(drive, name);
    return true;
  }
  DriveChannel& c = drive.channels[static_cast<size_t>(channel)];
  if (name.empty()) {
    c = DriveChannel{};  // no name: nothing is opened on the drive
    c.open = true;
    c.cut = true;
    return true;
  }
  OpenForReading(drive, ParseName(name), c);
  return true;
}

void DriveClose(DiskDrive& drive, int channel) {
  if (channel >= 0 && channel < kErrorChannel) drive.channels[static_cast<size_t>(channel)] = DriveChannel{};
}

int DriveTalk(DiskDrive& drive, int channel, uint8_t& byte, bool& last) {
  if (channel == kErrorChannel) {
    if (drive.messagePos >= drive.message.size()) SetMessage(drive, 0);
    byte = static_cast<uint8_t>(drive.message[drive.messagePos++]);
    last = drive.messagePos == drive.message.size();
    if (last) SetMessage(drive, 0);
    return 0;
  }
  if (channel < 0 || channel > kErrorChannel) return -1;
  DriveChannel& c = drive.channels[static_cast<size_t>(channel)];
  if (!c.open || c.pos >= c.bytes.size()) return -1;
  byte = c.bytes[c.pos++];
  last = c.pos == c.bytes.size() && !c.cut;
  return 0;
}

bool DriveNameMatches(std::span<const uint8_t> pattern, std::span<const uint8_t> name) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    if (pattern[i] == kStar) return true;
    if (i >= name.size()) return false;
    if (pattern[i] != kQuery && pattern[i] != name[i]) return false;
  }
  return i == name.size();
}

int MachineAttachDisk(Machine& m, int device, Bytes d64) {
  DiskDrive* drive = DriveOf(m, device);
  if (!drive) return kDriveBadDevice;
  D64Disk disk;
  if (int rc = D64ReadBuf(disk, d64); rc != 0) return rc;
  drive->disk = std::move(disk);
  drive->hasDisk = true;
  CloseChannels(*drive);
  SetMessage(*drive, 0);
  return 0;
}

int MachineAttachDiskFile(Machine& m, int device, const std::string& path) {
  if (!DriveOf(m, device)) return kDriveBadDevice;
  std::vector<uint8_t> image;
  if (int rc = ReadFileAtMost(path, d64::kImageSizeWithErrors, image); rc != 0) return rc;
  return MachineAttachDisk(m, device, image);
}

int MachineDetachDisk(Machine& m, int device) {
  DiskDrive* drive = DriveOf(m, device);
  if (!drive) return kDriveBadDevice;
  *drive = DiskDrive{};
  return 0;
}

void DriveBusInstall(Machine& m) {
  (void)Bus(m);
  if (!m.roms->standIn) {
    SerialBusInstall(m);  // the KERNAL's own file calls reach the serial bus
    return;
  }
  for (const DriveCells& c : kDriveCells) {
    // The machine's own KERNAL, and on a C128 the C64's of its C64 mode.
    if (c.model != m.model && !(m.model == Model::kC128 && c.model == Model::kC64)) continue;
    MachineServe(m, c.open, ServeOpen);
    MachineServe(m, c.close, ServeClose);
    MachineServe(m, c.chkin, ServeChkin);
    MachineServe(m, c.clrchn, ServeClrchn);
    MachineServe(m, c.chrin, ServeChrin);
    MachineServe(m, c.clall, ServeClall);
    MachineServe(m, c.load, ServeLoad);
  }
}

void DriveBusReset(Machine& m) {
  if (!m.drives) return;
  DriveBus& bus = *m.drives;
  bus.files.clear();
  bus.serial = SerialState{};
  bus.inputDevice = bus.inputChannel = -1;
  bus.loadWaiting = false;
  for (DiskDrive& drive : bus.drives) {
    CloseChannels(drive);
    if (drive.hasDisk) SetMessage(drive, 0);
  }
}

}  // namespace zq::machine
