// The disk drives at the level of the KERNAL: each served routine's carry,
// A, X/Y, status $90 and input device $99, the bytes of files and of the
// directory listing, the error channel, name patterns and damaged disks.
// The routines are called through the KERNAL's jump table on a machine
// the reset has initialised (OPEN $FFC0, CLOSE $FFC3, CHKIN $FFC6, CLRCHN
// $FFCC, CHRIN $FFCF, LOAD $FFD5, CLALL $FFE7), with the cells SETLFS and
// SETNAM set as those would set them.
#include "machine/drives/drive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "disk_fixtures.h"
#include "machine/machine.h"
#include "machine/drives/serial_bus.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

using zqtest::Call;
using zqtest::DriveCall;
using zqtest::Petscii;
using zqtest::SetFile;

constexpr uint16_t kOpen = 0xFFC0, kClose = 0xFFC3, kChkin = 0xFFC6, kClrchn = 0xFFCC, kChrin = 0xFFCF,
                   kLoad = 0xFFD5, kClall = 0xFFE7;
constexpr uint16_t kStatus = 0x90, kInput = 0x99, kOutput = 0x9A;

std::vector<uint8_t> Text(const std::string& s) { return zqtest::Bytes(s); }

// Bytes of a file: a pattern that differs from byte to byte and file to file.
std::vector<uint8_t> Body(size_t size, uint8_t seed) {
  std::vector<uint8_t> b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 8));
  return b;
}

// The directory listing of a disk as the 1541 lays it out, built line by
// line from the files written to it: a BASIC program for $0401.
struct Listing {
  std::vector<uint8_t> bytes{0x01, 0x04};

  void Line(uint16_t number, const std::string& text) {
    const uint16_t next = static_cast<uint16_t>(0x0401 + (bytes.size() - 2) + 4 + text.size() + 1);
    bytes.push_back(static_cast<uint8_t>(next));
    bytes.push_back(static_cast<uint8_t>(next >> 8));
    bytes.push_back(static_cast<uint8_t>(number));
    bytes.push_back(static_cast<uint8_t>(number >> 8));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
  }
  void Header(const std::string& name, const std::string& idAndType) {
    std::string text = "\x12\"" + name + std::string(16 - name.size(), ' ') + "\" " + idAndType;
    Line(0, text);
  }
  void File(const zqtest::DiskFile& f) {
    const uint16_t blocks = zqtest::BlocksOf(f.bytes.size());
    const std::string number = std::to_string(blocks);
    const std::vector<uint8_t> name = Petscii(f.name);
    std::string text(4 - number.size(), ' ');
    text += '"';
    text.append(name.begin(), name.end());
    text += '"';
    text += std::string(16 - name.size(), ' ');
    text += f.open ? '*' : ' ';
    text += f.type;
    text += f.locked ? '<' : ' ';
    text += std::string(32 - (4 + text.size() + 1), ' ');
    Line(blocks, text);
  }
  void End(int blocksFree) {
    Line(static_cast<uint16_t>(blocksFree), "BLOCKS FREE." + std::string(13, ' '));
    bytes.push_back(0);
    bytes.push_back(0);
  }
};

// A cc1541 disk of nine files (two directory sectors) in drive 8.
class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files = {
        {"alpha", zqtest::Prg(0x0801, Body(40, 1))},
        {"beta", Body(600, 2), "SEQ"},
        {"gamma", zqtest::Prg(0x4000, Body(300, 3))},
        {"locked", zqtest::Prg(0x5000, Body(20, 4)), "PRG", true},
        {"open", zqtest::Prg(0x5000, Body(20, 5)), "PRG", false, true},
        {"user", Body(254, 6), "USR"},
        {"rom", zqtest::Prg(0xA000, Body(100, 7))},
        {"file of sixteen.", zqtest::Prg(0x6000, Body(2540, 8))},  // 16 characters, 10 blocks
        {"omega", zqtest::Prg(0x6000, Body(3, 9))},
    };
    image = zqtest::MakeDisk(dir, "drive test", "zq 2a", files);
    m = zqtest::BareMachine();
    ASSERT_EQ(MachineAttachDisk(*m, 8, image), 0);
  }

  Listing Expected(const std::vector<size_t>& which) const {
    Listing l;
    l.Header("DRIVE TEST", "ZQ 2A");
    int used = 0;
    for (const auto& f : files) used += zqtest::BlocksOf(f.bytes.size());
    for (size_t i : which) l.File(files[i]);
    l.End(664 - used);
    return l;
  }
  std::vector<size_t> All() const {
    std::vector<size_t> all;
    for (size_t i = 0; i < files.size(); ++i) all.push_back(i);
    return all;
  }

  // OPEN, expected to succeed or fail with `error`.
  void Open(uint8_t logical, uint8_t device, uint8_t secondary, const std::string& name, int error = 0) {
    SetFile(*m, logical, device, secondary, Petscii(name));
    const DriveCall r = Call(*m, kOpen, 0, 0, 0, error == 0);
    ASSERT_EQ(r.stop, EventKind::kBreakpoint);
    EXPECT_EQ(r.carry, error != 0) << name;
    if (error) {
      EXPECT_EQ(r.a, error) << name;
    }
  }
  void Chkin(uint8_t logical, int error = 0) {
    const DriveCall r = Call(*m, kChkin, 0, logical, 0, error == 0);
    ASSERT_EQ(r.stop, EventKind::kBreakpoint);
    EXPECT_EQ(r.carry, error != 0);
    if (error) {
      EXPECT_EQ(r.a, error);
    }
  }
  void Close(uint8_t logical) {
    const DriveCall r = Call(*m, kClose, logical, 0, 0, true);
    ASSERT_EQ(r.stop, EventKind::kBreakpoint);
    EXPECT_FALSE(r.carry);
  }
  // The error channel's message, read through a fresh logical file 15.
  std::string ErrorChannel(uint8_t device = 8) {
    Open(15, device, 15, "");
    Chkin(15);
    const zqtest::ReadResult r = zqtest::ReadAll(*m);
    EXPECT_EQ(r.status, 0x40) << "EOI with the CR";
    EXPECT_EQ(r.bytes.empty() ? 0 : r.bytes.back(), 0x0D);
    Close(15);
    (void)Call(*m, kClrchn);
    return std::string(r.bytes.begin(), r.bytes.end());
  }
  // LOAD with the cells $F49E stores; returns the registers.
  DriveCall Load(const std::string& name, uint8_t secondary, uint16_t address = 0, uint8_t device = 8,
                  uint8_t verify = 0) {
    SetFile(*m, 1, device, secondary, Petscii(name));
    m->ram[0x93] = verify;
    m->ram[0xC3] = static_cast<uint8_t>(address);
    m->ram[0xC4] = static_cast<uint8_t>(address >> 8);
    return Call(*m, kLoad, verify, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8), true);
  }
  std::vector<uint8_t> Ram(uint16_t from, size_t n) const {
    return std::vector<uint8_t>(m->ram.begin() + from, m->ram.begin() + from + static_cast<std::ptrdiff_t>(n));
  }

  zqtest::TempDir dir;
  std::vector<zqtest::DiskFile> files;
  std::vector<uint8_t> image;
  std::unique_ptr<Machine> m;
};

TEST_F(DriveTest, DirectoryListingByteForByte) {
  const std::vector<uint8_t> want = Expected(All()).bytes;
  // OPEN 1,8,0,"$" and CHRIN to the end: EOI with the last byte.
  Open(1, 8, 0, "$");
  EXPECT_EQ(m->ram[kStatus], 0);
  Chkin(1);
  EXPECT_EQ(m->ram[kInput], 8);
  const zqtest::ReadResult r = zqtest::ReadAll(*m);
  EXPECT_EQ(r.bytes, want);
  EXPECT_EQ(r.status, 0x40);
  Close(1);

  // LOAD "$",8,1 puts it at $0401; LOAD "$",8 (secondary 0) where X/Y say.
  DriveCall c = Load("$", 1);
  ASSERT_EQ(c.stop, EventKind::kBreakpoint);
  EXPECT_FALSE(c.carry);
  const uint16_t end = static_cast<uint16_t>(0x0401 + want.size() - 2);
  EXPECT_EQ(Ram(0x0401, want.size() - 2), std::vector<uint8_t>(want.begin() + 2, want.end()));
  EXPECT_EQ(c.x | (c.y << 8), end);
  EXPECT_EQ(m->ram[0xAE] | (m->ram[0xAF] << 8), end);
  EXPECT_EQ(m->ram[kStatus], 0x40);
  c = Load("$0", 0, 0x3000);
  EXPECT_FALSE(c.carry);
  EXPECT_EQ(Ram(0x3000, want.size() - 2), std::vector<uint8_t>(want.begin() + 2, want.end()));
  EXPECT_EQ(c.x | (c.y << 8), 0x3000 + want.size() - 2);
  EXPECT_EQ(ErrorChannel(), "00, OK,00,00\r");
}

TEST_F(DriveTest, DirectoryWithAPattern) {
  struct Case {
    const char* name;
    std::vector<size_t> files;
  };
  const Case cases[] = {
      {"$:o*", {4, 8}},
      {"$0:?eta", {1}},
      {"$:file of sixteen.", {7}},
      {"$:nothing", {}},
      {"$:*", All()},
  };
  for (const Case& c : cases) {
    const DriveCall r = Load(c.name, 1);
    EXPECT_FALSE(r.carry) << c.name;
    const std::vector<uint8_t> want = Expected(c.files).bytes;
    EXPECT_EQ(Ram(0x0401, want.size() - 2), std::vector<uint8_t>(want.begin() + 2, want.end())) << c.name;
  }
}

TEST_F(DriveTest, FileReadWithChrin) {
  const std::vector<uint8_t>& beta = files[1].bytes;
  m->ram[kStatus] = 0x42;  // OPEN starts from a clear status
  Open(2, 8, 2, "beta");
  EXPECT_EQ(m->ram[kStatus], 0);
  Chkin(2);
  EXPECT_EQ(m->ram[kInput], 8);
  // Every byte with status 0, the last with EOI.
  zqtest::ReadResult r = zqtest::ReadAll(*m);
  EXPECT_EQ(r.bytes, beta);
  EXPECT_EQ(r.status, 0x40);
  // Past the end, with the status still set: a CR, nothing read.
  DriveCall c = Call(*m, kChrin, 0, 0, 0, true);
  EXPECT_EQ(c.a, 0x0D);
  EXPECT_FALSE(c.carry);
  EXPECT_EQ(m->ram[kStatus], 0x40);
  // CLRCHN: keyboard and screen again.
  m->ram[kOutput] = 8;
  c = Call(*m, kClrchn);
  EXPECT_EQ(m->ram[kInput], 0);
  EXPECT_EQ(m->ram[kOutput], 3);
  // A second file: its bytes from the first, the file's address; CLOSE ends both.
  Open(3, 8, 3, "alpha");
  Chkin(3);
  m->ram[kStatus] = 0;
  r = zqtest::ReadAll(*m);
  EXPECT_EQ(r.bytes, files[0].bytes) << "the file's own address bytes first";
  Close(3);
  Close(2);
  Chkin(2, 3);
  Chkin(3, 3);
  Close(2);  // closing a file that is not open is no error
}

TEST_F(DriveTest, OpenErrors) {
  for (uint8_t la = 1; la <= 10; ++la) Open(la, 8, static_cast<uint8_t>(la + 1), "alpha");
  Open(11, 8, 11, "alpha", 1);  // too many files
  Close(10);
  Open(1, 8, 12, "beta", 2);  // already open
  // A drive without a disk and a device that is no drive answer as absent.
  m->ram[kStatus] = 0x40;
  Open(10, 9, 2, "alpha", 5);
  EXPECT_EQ(m->ram[kStatus], 0x80);
  Chkin(10, 5);
  Open(10, 9, 2, "alpha", 2);  // the entry stays until CLOSE
  Close(10);
  Open(10, 4, 0, "alpha", 5);
  Close(10);
  Chkin(10, 3);
  Chkin(99, 3);
  // A disk taken out: the open file's device is then absent.
  ASSERT_EQ(MachineDetachDisk(*m, 8), 0);
  Chkin(1, 5);
}

TEST_F(DriveTest, FileNotFoundAndTheErrorChannel) {
  EXPECT_EQ(ErrorChannel(), "00, OK,00,00\r");
  Open(2, 8, 2, "nosuch");
  Chkin(2);
  const DriveCall c = Call(*m, kChrin, 0, 0, 0, true);  // the drive does not talk
  EXPECT_EQ(c.a, zqtest::kNoTalkerByte);
  EXPECT_FALSE(c.carry);
  EXPECT_EQ(m->ram[kStatus], 0x42);
  Close(2);
  EXPECT_EQ(ErrorChannel(), "62,FILE NOT FOUND,00,00\r");
  EXPECT_EQ(ErrorChannel(), "00, OK,00,00\r") << "a message read to its end is gone";

  // Commands on channel 15: "I" and "UJ" clear the message, others leave it.
  struct Case {
    const char* command;
    const char* after;
  };
  const Case cases[] = {
      {"i", "00, OK,00,00\r"},
      {"i0\r", "00, OK,00,00\r"},
      {"uj", "00, OK,00,00\r"},
      {"v", "62,FILE NOT FOUND,00,00\r"},
  };
  for (const Case& k : cases) {
    Open(2, 8, 0, "nosuch");
    Close(2);
    Open(15, 8, 15, k.command);
    Close(15);
    EXPECT_EQ(ErrorChannel(), k.after) << k.command;
  }
  // A good OPEN clears it too.
  Open(2, 8, 0, "nosuch");
  Close(2);
  Open(2, 8, 0, "alpha");
  Close(2);
  EXPECT_EQ(ErrorChannel(), "00, OK,00,00\r");
}

TEST_F(DriveTest, NamePatterns) {
  struct Case {
    const char* name;
    int file;  // index, or -1 for not found
  };
  const Case cases[] = {
      {"alpha", 0},     {"0:alpha", 0},   {"alpha,p", 0}, {"beta,s,r", 1}, {"0:beta,s", 1},
      {"al*", 0},       {"*", 0},         {"?eta", 1},    {"g?mm?", 2},    {"o*", 4},
      {"om*", 8},       {"a*x", 0},       {"file of sixteen.", 7},            {"file*", 7},
      {"alph", -1},     {"alphax", -1},   {"?", -1},      {"????", 1},
      {"0:", -1},       {"1:alpha", -1},  {"file of sixteen.x", -1},
  };
  for (const Case& c : cases) {
    const DriveCall r = Load(c.name, 1);
    ASSERT_EQ(r.stop, EventKind::kBreakpoint) << c.name;
    if (c.file < 0) {
      EXPECT_TRUE(r.carry) << c.name;
      EXPECT_EQ(r.a, 4) << c.name;
      EXPECT_EQ(ErrorChannel(), "62,FILE NOT FOUND,00,00\r") << c.name;
      continue;
    }
    const std::vector<uint8_t>& bytes = files[static_cast<size_t>(c.file)].bytes;
    EXPECT_FALSE(r.carry) << c.name;
    const uint16_t at = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    EXPECT_EQ(r.x | (r.y << 8), at + bytes.size() - 2) << c.name;
  }
  // The rule itself, on its edges.
  struct Match {
    const char *pattern, *name;
    bool match;
  };
  const Match matches[] = {
      {"", "", true}, {"", "A", false}, {"*", "", true}, {"A*", "A", true}, {"?", "", false},
      {"A?C", "ABC", true}, {"A?C", "AC", false}, {"AB", "ABC", false}, {"ABC", "AB", false},
  };
  for (const Match& k : matches) {
    EXPECT_EQ(DriveNameMatches(Text(k.pattern), Text(k.name)), k.match) << k.pattern << " " << k.name;
  }
}

TEST_F(DriveTest, Load) {
  // Secondary address 0: to X/Y, without the file's address bytes.
  const std::vector<uint8_t>& gamma = files[2].bytes;
  m->ram[kStatus] = 0x02;
  DriveCall c = Load("gamma", 0, 0x3000);
  EXPECT_FALSE(c.carry);
  EXPECT_EQ(Ram(0x3000, gamma.size() - 2), std::vector<uint8_t>(gamma.begin() + 2, gamma.end()));
  const unsigned end = 0x3000 + static_cast<unsigned>(gamma.size()) - 2;
  EXPECT_EQ(c.x | (c.y << 8), end);
  EXPECT_EQ(m->ram[0xAE] | (m->ram[0xAF] << 8), end);
  EXPECT_EQ(m->ram[kStatus], 0x40);
  // Secondary address 1: to the file's own address.
  c = Load("gamma", 1, 0x3000);
  EXPECT_FALSE(c.carry);
  EXPECT_EQ(Ram(0x4000, gamma.size() - 2), std::vector<uint8_t>(gamma.begin() + 2, gamma.end()));
  EXPECT_EQ(c.x | (c.y << 8), 0x4000 + gamma.size() - 2);
  // Under the BASIC ROM the bytes go to the RAM below it, as the CPU's
  // stores do; the CPU still reads the ROM there.
  const uint8_t romByte = m->Read(0xA000);
  const std::vector<uint8_t>& rom = files[6].bytes;
  c = Load("rom", 1);
  EXPECT_FALSE(c.carry);
  EXPECT_EQ(Ram(0xA000, rom.size() - 2), std::vector<uint8_t>(rom.begin() + 2, rom.end()));
  EXPECT_EQ(m->Read(0xA000), romByte);

  // Errors.
  struct Case {
    const char* what;
    const char* name;
    uint8_t device;
    uint8_t error;
    uint8_t status;  // $90 after it, starting from $40: LOAD clears it first
  };
  const Case cases[] = {
      {"no name", "", 8, 8, 0x00},
      {"the screen", "gamma", 3, 9, 0x00},
      {"the keyboard", "gamma", 0, 9, 0x00},
      {"a drive without a disk", "gamma", 9, 5, 0x80},
      {"a device that is no drive", "gamma", 30, 5, 0x80},
      {"a file not found", "nosuch", 8, 4, 0x42},
  };
  for (const Case& k : cases) {
    m->ram[kStatus] = 0x40;
    c = Load(k.name, 1, 0, k.device);
    ASSERT_EQ(c.stop, EventKind::kBreakpoint) << k.what;
    EXPECT_TRUE(c.carry) << k.what;
    EXPECT_EQ(c.a, k.error) << k.what;
    EXPECT_EQ(m->ram[kStatus], k.status) << k.what;
  }
}

// The name is read as the CPU sees memory: under the BASIC ROM the ROM's
// bytes, with the ROM switched off the RAM's.
TEST_F(DriveTest, NameIsReadThroughTheCpusView) {
  const std::vector<uint8_t> name = Petscii("alpha");
  for (size_t i = 0; i < name.size(); ++i) m->ram[0xA100 + i] = name[i];
  ASSERT_NE(m->Read(0xA100), name[0]);
  const auto openAtA100 = [&] {
    SetFile(*m, 2, 8, 2, {});
    m->ram[0xB7] = static_cast<uint8_t>(name.size());
    m->ram[0xBB] = 0x00;
    m->ram[0xBC] = 0xA1;
    EXPECT_FALSE(Call(*m, kOpen, 0, 0, 0, true).carry);
    Close(2);
  };
  openAtA100();
  EXPECT_EQ(ErrorChannel(), "62,FILE NOT FOUND,00,00\r");
  m->Write(0x0000, 0x2F);
  m->Write(0x0001, 0x36);  // BASIC off, KERNAL on
  ASSERT_EQ(m->Read(0xA100), name[0]);
  openAtA100();
  EXPECT_EQ(ErrorChannel(), "00, OK,00,00\r");
}

// What the stand-in's file calls do not model stops the run at the served
// routine, with nothing changed.
TEST_F(DriveTest, UnmodelledCallsStop) {
  // The computers' own KERNAL runs the other devices and verify itself.
  ZQ_STAND_IN_ONLY();
  m->ram[kInput] = 0;  // CHRIN from the keyboard
  DriveCall c = Call(*m, kChrin);
  EXPECT_EQ(c.stop, EventKind::kUnmodelledRom);
  EXPECT_EQ(c.stopAt, kServeChrin);
  m->ram[kInput] = 3;  // the screen
  EXPECT_EQ(Call(*m, kChrin).stop, EventKind::kUnmodelledRom);
  struct Case {
    const char* what;
    uint8_t device, secondary;
    const char* name;
  };
  const Case cases[] = {
      {"OPEN of the screen", 3, 0, ""},
      {"OPEN of the tape", 1, 0, "alpha"},
      {"writing with secondary address 1", 8, 1, "new"},
      {"writing with a W mode", 8, 2, "new,s,w"},
      {"appending", 8, 2, "beta,a"},
  };
  for (const Case& k : cases) {
    SetFile(*m, 5, k.device, k.secondary, Petscii(k.name));
    c = Call(*m, kOpen);
    EXPECT_EQ(c.stop, EventKind::kUnmodelledRom) << k.what;
    EXPECT_EQ(c.stopAt, kServeOpen) << k.what;
  }
  Open(5, 8, 2, "alpha");  // no entry was made for file 5
  c = Load("gamma", 1, 0, 8, 1);  // verify
  EXPECT_EQ(c.stop, EventKind::kUnmodelledRom);
  EXPECT_EQ(c.stopAt, kServeLoad);
}

// The computer's own OPEN for writing sends the name, and the serial bus,
// which does not model writing, declines the UNLISTEN that would open it.
TEST_F(DriveTest, WritingStopsAtTheUnlisten) {
  ZQ_REAL_ROMS_ONLY();
  for (const char* name : {"new,s,w", "beta,a"}) {
    SetFile(*m, 5, 8, 2, Petscii(name));
    const DriveCall c = Call(*m, kOpen);
    EXPECT_EQ(c.stop, EventKind::kUnmodelledRom) << name;
    EXPECT_EQ(c.stopAt, kC64Serial.unlsn) << name;
    m->ram[0x98] = 0;  // the KERNAL's file table had taken file 5
  }
}

TEST_F(DriveTest, ClallAndResetCloseEveryFile) {
  Open(1, 8, 2, "alpha");
  Open(2, 8, 3, "beta");
  Open(3, 8, 15, "");
  Chkin(2);
  m->ram[kOutput] = 8;
  const DriveCall c = Call(*m, kClall, 0, 0, 0, true);
  EXPECT_FALSE(c.carry);
  EXPECT_EQ(m->ram[kInput], 0);
  EXPECT_EQ(m->ram[kOutput], 3);
  for (uint8_t la = 1; la <= 3; ++la) Chkin(la, 3);
  // After CLRCHN or CLALL a read from the drive's device gets nothing.
  m->ram[kInput] = 8;
  m->ram[kStatus] = 0;
  EXPECT_EQ(Call(*m, kChrin).a, zqtest::kNoTalkerByte);
  EXPECT_EQ(m->ram[kStatus], 0x42);

  Open(1, 8, 2, "alpha");
  MachineReset(*m);
  zqtest::BootWithoutCartridge(*m);
  Chkin(1, 3);
  Open(1, 8, 2, "alpha");  // the disk stays in
  Chkin(1);
  EXPECT_EQ(zqtest::ReadAll(*m).bytes, files[0].bytes);
}

TEST_F(DriveTest, AttachChecksTheDeviceAndTheImage) {
  EXPECT_EQ(MachineAttachDisk(*m, 7, image), kDriveBadDevice);
  EXPECT_EQ(MachineAttachDisk(*m, 12, image), kDriveBadDevice);
  EXPECT_EQ(MachineDetachDisk(*m, 12), kDriveBadDevice);
  EXPECT_EQ(MachineAttachDisk(*m, 9, std::vector<uint8_t>(174849, 0)), kD64BadSize);
  EXPECT_EQ(MachineAttachDiskFile(*m, 9, dir.File("missing.d64")), -99);
  zqtest::WriteFile(dir.File("copy.d64"), image);
  ASSERT_EQ(MachineAttachDiskFile(*m, 11, dir.File("copy.d64")), 0);
  const DriveCall c = Load("omega", 1, 0, 11);
  EXPECT_FALSE(c.carry);
  EXPECT_EQ(Ram(0x6000, 3), Body(3, 9));
  ASSERT_EQ(MachineDetachDisk(*m, 11), 0);
  EXPECT_EQ(Load("omega", 1, 0, 11).a, 5);
}

// Damaged disks, made from a cc1541 disk by the test: a file gives its
// bytes up to the damage and then a read time-out, the error channel names
// it, and LOAD keeps what came and waits for the rest, as the KERNAL's own
// LOAD does with a 1541, until RUN/STOP.
TEST(DriveDamage, ReadErrorsEndInATimeOutAndLoadWaitsForRunStop) {
  zqtest::TempDir dir;
  const std::vector<uint8_t> file = zqtest::Prg(0x3000, Body(700, 1));  // 3 sectors
  // On track 20 and up, so that an image cut inside the file keeps track 18.
  const std::vector<uint8_t> good = zqtest::MakeDisk(dir, "damaged", "dd 2a", {{"long", file}}, {"-r", "20"});
  ASSERT_EQ(good.size(), 174848u);
  const zqtest::TrackSector first = zqtest::FirstSectorOf(good, Petscii("long"));
  const std::vector<zqtest::TrackSector> chain = zqtest::ChainOf(good, first.track, first.sector);
  ASSERT_EQ(chain.size(), 3u);
  ASSERT_GT(zqtest::SectorAt(chain[1].track, chain[1].sector), zqtest::SectorAt(chain[0].track, chain[0].sector));
  const size_t s0 = zqtest::SectorAt(chain[0].track, chain[0].sector);
  const size_t s1 = zqtest::SectorAt(chain[1].track, chain[1].sector);
  const size_t s2 = zqtest::SectorAt(chain[2].track, chain[2].sector);
  char loopMsg[40], cutMsg[40], offsetMsg[40], firstMsg[48];
  std::snprintf(loopMsg, sizeof loopMsg, "20,READ ERROR,%02d,%02d\r", chain[0].track, chain[0].sector);
  std::snprintf(cutMsg, sizeof cutMsg, "20,READ ERROR,%02d,%02d\r", chain[1].track, chain[1].sector);
  std::snprintf(offsetMsg, sizeof offsetMsg, "20,READ ERROR,%02d,%02d\r", chain[2].track, chain[2].sector);
  std::snprintf(firstMsg, sizeof firstMsg, "66,ILLEGAL TRACK OR SECTOR,%02d,25\r", first.track);

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    size_t kept;  // file bytes before the damage
    std::string message;
  };
  const std::vector<Case> cases = {
      {"the second sector links back to the first",
       [&](std::vector<uint8_t>& d) { d[s1] = static_cast<uint8_t>(chain[0].track), d[s1 + 1] = static_cast<uint8_t>(chain[0].sector); },
       2 * 254, loopMsg},
      {"the first sector links to track 40", [&](std::vector<uint8_t>& d) { d[s0] = 40, d[s0 + 1] = 3; }, 254,
       "66,ILLEGAL TRACK OR SECTOR,40,03\r"},
      {"the last sector's offset is 0", [&](std::vector<uint8_t>& d) { d[s2 + 1] = 0; }, 2 * 254, offsetMsg},
      {"the image ends inside the second sector", [&](std::vector<uint8_t>& d) { d.resize(s1 + 10); }, 254,
       cutMsg},
      {"the first sector is outside the disk",
       [&](std::vector<uint8_t>& d) {
         // the directory entry's first track/sector
         for (size_t e = zqtest::SectorAt(18, 1); e < zqtest::SectorAt(18, 1) + 256; e += 32) {
           if (d[e + 2] != 0) d[e + 4] = 25;
         }
       },
       0, firstMsg},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    c.damage(image);
    std::unique_ptr<Machine> m = zqtest::BareMachine();
    ASSERT_EQ(MachineAttachDisk(*m, 8, image), 0) << c.what;
    SetFile(*m, 2, 8, 2, Petscii("long"));
    ASSERT_FALSE(Call(*m, kOpen, 0, 0, 0, true).carry) << c.what;
    ASSERT_FALSE(Call(*m, kChkin, 0, 2, 0, true).carry) << c.what;
    zqtest::ReadResult r = zqtest::ReadAll(*m);
    EXPECT_EQ(r.status, 0x42) << c.what;
    ASSERT_FALSE(r.bytes.empty());
    EXPECT_EQ(r.bytes.back(), zqtest::kNoTalkerByte) << c.what;
    r.bytes.pop_back();
    EXPECT_EQ(r.bytes, std::vector<uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(c.kept)))
        << c.what;
    (void)Call(*m, kClose, 2);

    SetFile(*m, 15, 8, 15, {});
    (void)Call(*m, kOpen);
    (void)Call(*m, kChkin, 0, 15);
    r = zqtest::ReadAll(*m);
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), c.message) << c.what;
    (void)Call(*m, kClose, 15);

    // LOAD: without the load address "file not found"; else what came is
    // in memory and the LOAD waits for the rest until RUN/STOP ("break":
    // carry set, A = 0, the keyboard buffer emptied).
    SetFile(*m, 1, 8, 1, Petscii("long"));
    m->ram[0x93] = 0;
    DriveCall load = Call(*m, kLoad);
    if (c.kept < 2) {
      ASSERT_EQ(load.stop, EventKind::kBreakpoint) << c.what;
      EXPECT_TRUE(load.carry) << c.what;
      EXPECT_EQ(load.a, 4) << c.what;
      EXPECT_EQ(m->ram[kStatus], 0x42) << c.what;
      continue;
    }
    EXPECT_EQ(load.stop, EventKind::kCycles) << c.what;  // a million cycles: still waiting
    EXPECT_EQ(m->ram[0xAE] | (m->ram[0xAF] << 8), 0x3000 + c.kept - 2) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(m->ram.begin() + 0x3000, m->ram.begin() + 0x3000 + static_cast<std::ptrdiff_t>(c.kept) - 2),
              std::vector<uint8_t>(file.begin() + 2, file.begin() + static_cast<std::ptrdiff_t>(c.kept)))
        << c.what;
    ASSERT_EQ(MachineTypeKeys(*m, "A,STOP"), 0);
    load = zqtest::GoOnWithCall(*m, 200'000);
    ASSERT_EQ(load.stop, EventKind::kBreakpoint) << c.what;
    EXPECT_TRUE(load.carry) << c.what;
    EXPECT_EQ(load.a, 0) << c.what;
    EXPECT_EQ(m->ram[0xC6], 0) << c.what;  // the A typed before is gone
    EXPECT_EQ(m->ram[kStatus] & 0x42, 0x40) << c.what;
  }
}

// A damaged directory: the listing up to the damage, then the time-out.
TEST(DriveDamage, DirectoryReadErrors) {
  zqtest::TempDir dir;
  std::vector<zqtest::DiskFile> files;
  for (int i = 0; i < 9; ++i) files.push_back({"f" + std::to_string(i), zqtest::Prg(0x1000, Body(10, 1))});
  const std::vector<uint8_t> good = zqtest::MakeDisk(dir, "dir", "di 2a", files);
  const size_t dir1 = zqtest::SectorAt(18, 1);
  ASSERT_NE(good[dir1], 0) << "nine files take two directory sectors";
  const size_t dir2 = zqtest::SectorAt(good[dir1], good[dir1 + 1]);

  Listing eight;  // the header and the first sector's eight files
  eight.Header("DIR", "DI 2A");
  for (int i = 0; i < 8; ++i) eight.File(files[static_cast<size_t>(i)]);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"the second directory sector links back", [&](std::vector<uint8_t>& d) { d[dir2] = 18, d[dir2 + 1] = 1; },
       "20,READ ERROR,18,01\r"},
      {"the image ends before track 18", [](std::vector<uint8_t>& d) { d.resize(zqtest::SectorAt(17, 3)); },
       "20,READ ERROR,18,00\r"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    c.damage(image);
    std::unique_ptr<Machine> m = zqtest::BareMachine();
    ASSERT_EQ(MachineAttachDisk(*m, 8, image), 0) << c.what;
    SetFile(*m, 2, 8, 0, Text("$"));
    ASSERT_FALSE(Call(*m, kOpen, 0, 0, 0, true).carry);
    ASSERT_FALSE(Call(*m, kChkin, 0, 2, 0, true).carry);
    zqtest::ReadResult r = zqtest::ReadAll(*m);
    EXPECT_EQ(r.status, 0x42) << c.what;
    r.bytes.pop_back();
    const bool bamRead = image.size() > zqtest::SectorAt(18, 0);
    if (bamRead) {
      // the nine entries of both sectors came before the loop was seen
      Listing nine = eight;
      nine.File(files[8]);
      EXPECT_EQ(r.bytes, nine.bytes) << c.what;
    } else {
      EXPECT_TRUE(r.bytes.empty()) << c.what;
    }
    (void)Call(*m, kClose, 2);
    SetFile(*m, 15, 8, 15, {});
    (void)Call(*m, kOpen);
    (void)Call(*m, kChkin, 0, 15);
    r = zqtest::ReadAll(*m);
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), c.message) << c.what;
  }
}

}  // namespace
}  // namespace zq::machine
