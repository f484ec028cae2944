#include "machine/drives/serial_bus.h"

#include "machine/chips/cia.h"
#include "machine/drives/drive.h"
#include "machine/machine.h"
#include "machine/model.h"
#include "machine/264/ted.h"

namespace zq::machine {

const SerialKernal kC64Serial = {
    .kernal = Model::kC64,
    .talk = 0xED09, .listen = 0xED0C, .second = 0xEDB9, .atnRelease = 0xEDBE, .tksa = 0xEDC7,
    .turnaround = 0xEDCC, .ciout = 0xEDDD, .untlk = 0xEDEF, .unlsn = 0xEDFE, .acptr = 0xEE13,
    .heldFlag = 0x94, .heldByte = 0x95, .eoiFlag = 0xA3, .inByte = 0xA4, .bitCount = 0xA5,
};
const SerialKernal kC128Serial = {
    .kernal = Model::kC128,
    .talk = 0xE33B, .listen = 0xE33E, .second = 0xE4D2, .atnRelease = 0xE4D7, .tksa = 0xE4E0,
    .turnaround = 0xE4E9, .ciout = 0xE503, .untlk = 0xE515, .unlsn = 0xE526, .acptr = 0xE43E,
    .heldFlag = 0x94, .heldByte = 0x95, .eoiFlag = 0xA3, .inByte = 0xA4, .bitCount = 0xA5,
};
const SerialKernal k264Serial = {
    .kernal = Model::k264,
    .talk = 0xE153, .listen = 0xE156, .second = 0xE1F7, .atnRelease = 0xE1FC, .tksa = 0xE203,
    .turnaround = 0xE20C, .ciout = 0xE21D, .untlk = 0xE22F, .unlsn = 0xE23D, .acptr = 0xE252,
    .heldFlag = 0x94, .heldByte = 0x95, .eoiFlag = 0xA6, .inByte = 0xA8, .bitCount = 0xAA,
};

namespace {

// The bus lines as the KERNAL's port drives them (1 = the line pulled low).
enum Line : uint8_t { kAtn = 1, kClk = 2, kData = 4 };

constexpr uint8_t kStatusTimeOut = 0x02;
constexpr uint8_t kStatusEoi = 0x40;
constexpr uint8_t kStatusAbsent = 0x80;

// The protocol's bytes under ATN.
constexpr uint8_t kListen = 0x20, kUnlisten = 0x3F, kTalk = 0x40, kUntalk = 0x5F;
constexpr uint8_t kData60 = 0x60, kClose = 0xE0, kOpen = 0xF0;

// The C128's fast serial flag ($0A1C bit 7: the device answered fast).
constexpr uint16_t kC128FastFlag = 0x0A1C;

const SerialKernal& Routines(const Machine& m) {
  switch (m.ops->model) {
    case Model::kC128: return kC128Serial;
    case Model::k264: return k264Serial;
    case Model::kC64: break;
  }
  return kC64Serial;
}

SerialState& Bus(Machine& m) { return m.drives->serial; }

// The port bits of the lines: CIA 2's port A on the C64 and the C128, the
// CPU's port on the 264.
struct LineBits {
  uint8_t atn, clk, data;
};
constexpr LineBits kCiaLines = {0x08, 0x10, 0x20};
constexpr LineBits kTedLines = {0x04, 0x02, 0x01};

void SetLines(Machine& m, uint8_t asserted) {
  const bool ted = m.ops->model == Model::k264;
  const LineBits& bits = ted ? kTedLines : kCiaLines;
  const uint8_t mask = static_cast<uint8_t>(bits.atn | bits.clk | bits.data);
  const uint8_t value = static_cast<uint8_t>(((asserted & kAtn) ? bits.atn : 0) | ((asserted & kClk) ? bits.clk : 0) |
                                             ((asserted & kData) ? bits.data : 0));
  if (ted) {
    m.Write(0x0001, static_cast<uint8_t>((m.portLatch & ~mask) | value));
  } else {
    CiaWrite(m.c64->cia2, 0x00, static_cast<uint8_t>((m.c64->cia2.pra & ~mask) | value));
  }
}

// The time-out timer as the routines leave it: on the C64 CIA 1's timer B
// started as a one-shot with `high` as its latch's high byte, and its
// interrupt flags read (and so cleared); on the C128 the flags read; on the
// 264 the TED's timer 2 set to $0400 and its interrupt acknowledged.
void TouchTimer(Machine& m, uint8_t high) {
  switch (m.ops->model) {
    case Model::kC64:
      CiaWrite(m.c64->cia1, 0x07, high);
      CiaWrite(m.c64->cia1, 0x0F, 0x19);
      (void)CiaRead(m.c64->cia1, 0x0D, 0xFF, 0xFF);
      break;
    case Model::kC128:
      (void)CiaRead(m.c64->cia1, 0x0D, 0xFF, 0xFF);
      break;
    case Model::k264:
      m.Write(0xFF02, 0x00);
      m.Write(0xFF03, 0x04);
      m.Write(0xFF09, 0x10);
      break;
  }
}

void AddStatus(Machine& m, uint8_t bits) { m.ram[0x90] = static_cast<uint8_t>(m.ram[0x90] | bits); }

void SetCarry(Machine& m, bool on) {
  m.cpu.p = static_cast<uint8_t>(on ? (m.cpu.p | kFlagC) : (m.cpu.p & ~kFlagC));
}

// The end of a routine that ends with CLI and CLC.
void Done(Machine& m) {
  m.cpu.p &= static_cast<uint8_t>(~kFlagI);
  m.cpu.irqMasked = false;
  SetCarry(m, false);
}

DiskDrive* Addressed(Machine& m, int device) { return device < 0 ? nullptr : DrivePresent(m, device); }

// A byte under ATN reaches the drives; false when no drive answered.
bool SendCommand(Machine& m, uint8_t byte) {
  SerialState& bus = Bus(m);
  if (byte == kUnlisten) {
    bool ok = true;
    if (DiskDrive* drive = Addressed(m, bus.listener)) {
      if (bus.mode == SerialState::Mode::kOpen || (bus.mode == SerialState::Mode::kData && bus.channel == 15)) {
        ok = DriveOpen(*drive, bus.channel, bus.received);
      }
    }
    bus.listener = -1;
    bus.mode = SerialState::Mode::kNone;
    bus.received.clear();
    return ok;
  }
  if (byte == kUntalk) {
    bus.talker = -1;
    return true;
  }
  if ((byte & 0xE0) == kListen || (byte & 0xE0) == kTalk) {
    const int device = byte & 0x1F;
    const bool present = DrivePresent(m, device) != nullptr;
    // A drive stops listening and talking at every command under ATN and
    // takes up the role its own address names.
    bus.listener = bus.talker = -1;
    if ((byte & 0xE0) == kListen) {
      bus.listener = present ? device : -1;
    } else {
      bus.talker = present ? device : -1;
    }
    bus.channel = -1;
    bus.mode = SerialState::Mode::kNone;
    bus.received.clear();
    return present;
  }
  // A secondary address, for the device just addressed.
  const int channel = byte & 0x0F;
  if (bus.talker >= 0) {
    bus.channel = channel;
    return true;
  }
  DiskDrive* drive = Addressed(m, bus.listener);
  if (!drive) return false;
  bus.channel = channel;
  bus.received.clear();
  switch (byte & 0xF0) {
    case kOpen:
      bus.mode = SerialState::Mode::kOpen;
      break;
    case kClose:
      DriveClose(*drive, channel);
      bus.mode = SerialState::Mode::kNone;
      break;
    default:
      bus.mode = (byte & 0xF0) == kData60 ? SerialState::Mode::kData : SerialState::Mode::kNone;
      break;
  }
  return true;
}

// A data byte to the listener; false when nobody listens.
bool SendData(Machine& m, uint8_t byte) {
  SerialState& bus = Bus(m);
  if (!Addressed(m, bus.listener)) return false;
  if (bus.mode != SerialState::Mode::kNone) bus.received.push_back(byte);
  return true;
}

// Sends the byte CIOUT held back, with EOI (a LISTEN, TALK or UNLSN sends
// it first).
bool FlushHeld(Machine& m, const SerialKernal& k) {
  if (!(m.ram[k.heldFlag] & 0x80)) return true;
  const bool ok = SendData(m, m.ram[k.heldByte]);
  m.ram[k.heldFlag] = static_cast<uint8_t>(m.ram[k.heldFlag] >> 1);
  m.ram[k.eoiFlag] = static_cast<uint8_t>(m.ram[k.eoiFlag] >> 1);
  if (!ok) AddStatus(m, kStatusAbsent);
  return ok;
}

// TALK and LISTEN: A = the device number.
bool Address(Machine& m, uint8_t command) {
  const SerialKernal& k = Routines(m);
  const uint8_t byte = static_cast<uint8_t>(m.cpu.a | command);
  if (k.kernal == Model::kC128) m.ram[kC128FastFlag] &= 0x7F;
  (void)FlushHeld(m, k);
  m.ram[k.heldByte] = byte;
  m.ram[k.bitCount] = 0;
  TouchTimer(m, 0x04);
  if (SendCommand(m, byte)) {
    SetLines(m, kAtn | kClk);
  } else {
    AddStatus(m, kStatusAbsent);
    SetLines(m, 0);
  }
  Done(m);
  return true;
}

bool ServeTalk(Machine& m) { return Address(m, kTalk); }
bool ServeListen(Machine& m) { return Address(m, kListen); }

// SECOND and TKSA: A = the secondary address.
bool Secondary(Machine& m, bool talk) {
  const SerialKernal& k = Routines(m);
  m.ram[k.heldByte] = m.cpu.a;
  m.ram[k.bitCount] = 0;
  TouchTimer(m, 0x04);
  const bool ok = SendCommand(m, m.cpu.a);
  if (!ok) AddStatus(m, kStatusAbsent);
  if (talk) {
    SetLines(m, ok ? kData : 0);
  } else {
    SetLines(m, ok ? kClk : 0);
  }
  Done(m);
  return true;
}

bool ServeSecond(Machine& m) { return Secondary(m, false); }
bool ServeTksa(Machine& m) { return Secondary(m, true); }

// The release of ATN after a LISTEN without a secondary address.
bool ServeAtnRelease(Machine& m) {
  const bool ted = m.ops->model == Model::k264;
  const LineBits& bits = ted ? kTedLines : kCiaLines;
  const uint8_t now = ted ? m.portLatch : m.c64->cia2.pra;
  SetLines(m, static_cast<uint8_t>(((now & bits.clk) ? kClk : 0) | ((now & bits.data) ? kData : 0)));
  return true;
}

// The turnaround after a TALK without a secondary address: the drive
// talks on channel 0.
bool ServeTurnaround(Machine& m) {
  SerialState& bus = Bus(m);
  if (bus.talker >= 0 && bus.channel < 0) bus.channel = 0;
  SetLines(m, kData);
  Done(m);
  return true;
}

// CIOUT: holds A back and sends the byte held before.
bool ServeCiout(Machine& m) {
  const SerialKernal& k = Routines(m);
  if (m.ram[k.heldFlag] & 0x80) {
    if (!SendData(m, m.ram[k.heldByte])) AddStatus(m, kStatusAbsent);
    TouchTimer(m, 0x04);
    SetLines(m, kClk);
    Done(m);
  } else {
    m.ram[k.heldFlag] = static_cast<uint8_t>(0x80 | (m.ram[k.heldFlag] >> 1));
  }
  m.ram[k.heldByte] = m.cpu.a;
  SetCarry(m, false);
  return true;
}

// UNTLK and UNLSN.
bool Unaddress(Machine& m, uint8_t command) {
  const SerialKernal& k = Routines(m);
  if (k.kernal == Model::kC128) m.ram[kC128FastFlag] &= 0x7F;
  (void)FlushHeld(m, k);
  if (!SendCommand(m, command)) return false;  // an OPEN for writing: not modelled
  m.ram[k.heldByte] = command;
  m.ram[k.bitCount] = 0;
  TouchTimer(m, 0x04);
  SetLines(m, 0);
  Done(m);
  return true;
}

bool ServeUntlk(Machine& m) { return Unaddress(m, kUntalk); }
bool ServeUnlsn(Machine& m) { return Unaddress(m, kUnlisten); }

// ACPTR: the next byte of the talker, bit 6 of the status with the last;
// with nothing to give EOI and the time-out, A as the port leaves it.
bool ServeAcptr(Machine& m) {
  const SerialKernal& k = Routines(m);
  SerialState& bus = Bus(m);
  TouchTimer(m, 0x01);
  uint8_t byte = 0;
  bool last = false;
  DiskDrive* drive = Addressed(m, bus.talker);
  m.ram[k.bitCount] = 0;
  if (!drive || DriveTalk(*drive, bus.channel, byte, last) != 0) {
    AddStatus(m, kStatusEoi | kStatusTimeOut);
    SetLines(m, 0);
    m.cpu.a = m.ops->model == Model::k264 ? static_cast<uint8_t>(m.PortRead() & 0xFE)
                                          : static_cast<uint8_t>(CiaPortAOut(m.c64->cia2) & 0xDF);
    Done(m);
    return true;
  }
  if (last) AddStatus(m, kStatusEoi);
  m.ram[k.inByte] = byte;
  SetLines(m, last ? 0 : kData);
  m.cpu.a = byte;
  m.cpu.p = static_cast<uint8_t>((m.cpu.p & ~(kFlagN | kFlagZ)) | (byte & 0x80) | (byte == 0 ? kFlagZ : 0));
  Done(m);
  return true;
}

}  // namespace

void SerialBusInstall(Machine& m) {
  for (const SerialKernal* k : {&kC64Serial, &kC128Serial, &k264Serial}) {
    if (k->kernal != m.model && !(m.model == Model::kC128 && k->kernal == Model::kC64)) continue;
    MachineServe(m, k->talk, ServeTalk);
    MachineServe(m, k->listen, ServeListen);
    MachineServe(m, k->second, ServeSecond);
    MachineServe(m, k->atnRelease, ServeAtnRelease);
    MachineServe(m, k->tksa, ServeTksa);
    MachineServe(m, k->turnaround, ServeTurnaround);
    MachineServe(m, k->ciout, ServeCiout);
    MachineServe(m, k->untlk, ServeUntlk);
    MachineServe(m, k->unlsn, ServeUnlsn);
    MachineServe(m, k->acptr, ServeAcptr);
  }
}

}  // namespace zq::machine
