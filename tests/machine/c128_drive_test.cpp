// The disk drives on the C128 (c128-264-firmware.md §5, §10): the KERNAL's
// file calls through the same jump table and vectors, LOAD's vector at
// $F26C, the file name read in the bank SETBNK gives in X, LOAD's data
// written to the bank it gives in A.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk_fixtures.h"
#include "machine/drives/drive.h"
#include "machine/machine.h"
#include "machine_fixtures.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

std::vector<uint8_t> Body(size_t size, uint8_t seed) {
  std::vector<uint8_t> b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 8));
  return b;
}

class C128DriveTest : public testing::Test {
 protected:
  void SetUp() override {
    file = zqtest::Prg(0x3000, Body(600, 0x31));
    const std::vector<uint8_t> disk = zqtest::MakeDisk(dir, "c128 disk", "28", {{"prog", file}, {"other", zqtest::Prg(0x3000, Body(100, 0x77))}});
    ASSERT_FALSE(disk.empty());
    m = zqtest::NewMachine(Model::kC128);
  ASSERT_TRUE(m);
    ASSERT_EQ(MachineAttachDisk(*m, 8, disk), 0);
    ASSERT_EQ(MachineEventText(zqtest::RunToReady(*m)), "BASIC READY at $4D37");
  }

  // From code at $1300 (RAM 0, CR 0): SETBNK A = dataBank, X = nameBank;
  // SETNAM with the name at $2000; SETLFS 1, 8, secondary; LOAD with A =
  // verify, X/Y = $5000; then the registers after LOAD to $1340-$1343.
  MachineEvent Load(uint8_t dataBank, uint8_t nameBank, uint8_t length, uint8_t secondary, uint8_t verify) {
    const std::vector<uint8_t> code = {
        0xA9, dataBank, 0xA2, nameBank, 0x20, 0x68, 0xFF,        // SETBNK
        0xA9, length, 0xA2, 0x00, 0xA0, 0x20, 0x20, 0xBD, 0xFF,  // SETNAM
        0xA9, 0x01, 0xA2, 0x08, 0xA0, secondary, 0x20, 0xBA, 0xFF,  // SETLFS
        0xA9, verify, 0xA2, 0x00, 0xA0, 0x50, 0x20, 0xD5, 0xFF,  // LOAD
        0x08, 0x8D, 0x40, 0x13, 0x8E, 0x41, 0x13, 0x8C, 0x42, 0x13, 0x68, 0x8D, 0x43, 0x13,
        0x4C, 0x30, 0x13};
    std::copy(code.begin(), code.end(), m->ram.begin() + 0x1300);
    m->cpu.pc = 0x1300;
    m->resumeAt = -1;
    MachineSetBreakpoint(*m, 0x1330, true);
    MachineEvent event;
    MachineRun(*m, 500'000, event);
    return event;
  }

  void PutName(uint32_t at, const std::string& name) {
    const std::vector<uint8_t> p = zqtest::Petscii(name);
    std::copy(p.begin(), p.end(), m->ram.begin() + at);
  }

  zqtest::TempDir dir;
  std::vector<uint8_t> file;
  std::unique_ptr<Machine> m;
};

TEST_F(C128DriveTest, TheNameComesFromItsBankAndTheDataGoToTheirs) {
  // RAM 0 and RAM 1 hold other names at $2000: the bank SETBNK named in X
  // decides which is read.
  PutName(0x2000, "other");
  PutName(0x12000, "prog\0");
  const std::vector<uint8_t> body(file.begin() + 2, file.end());
  const struct {
    uint8_t dataBank, nameBank;
    uint32_t lands;  // offset of the load address in the machine's RAM
  } cases[] = {{0, 1, 0x03000}, {1, 1, 0x13000}, {15, 1, 0x03000}};
  for (const auto& c : cases) {
    std::fill(m->ram.begin() + 0x3000, m->ram.begin() + 0x3400, 0);
    std::fill(m->ram.begin() + 0x13000, m->ram.begin() + 0x13400, 0);
    ASSERT_EQ(MachineEventText(Load(c.dataBank, c.nameBank, 4, 1, 0)), "breakpoint at $1330");
    EXPECT_EQ(m->ram[0x1343] & kFlagC, 0) << int(c.dataBank);
    EXPECT_TRUE(std::equal(body.begin(), body.end(), m->ram.begin() + c.lands)) << int(c.dataBank);
    const uint32_t other = c.lands ^ 0x10000;
    EXPECT_EQ(m->ram[other], 0) << "nothing in the other bank";
    EXPECT_EQ(m->ram[0x1341] | m->ram[0x1342] << 8, 0x3000 + body.size());
  }
  // Bank 0's name is "other": its 100 bytes.
  ASSERT_EQ(MachineEventText(Load(0, 0, 5, 1, 0)), "breakpoint at $1330");
  EXPECT_EQ(m->ram[0x1341] | m->ram[0x1342] << 8, 0x3000 + 100);
  // Secondary address 0: to X/Y, $5000.
  ASSERT_EQ(MachineEventText(Load(0, 1, 4, 0, 0)), "breakpoint at $1330");
  EXPECT_TRUE(std::equal(body.begin(), body.end(), m->ram.begin() + 0x5000));
  EXPECT_EQ(m->c128->mmu.cr, 0x00);  // the caller's configuration stays
}

TEST_F(C128DriveTest, VerifyAndTheC64sLoadAreNotServedHere) {
  ZQ_STAND_IN_ONLY();  // the stand-in's served LOAD; the computer's own KERNAL verifies itself
  PutName(0x12000, "prog");
  MachineEvent event = Load(0, 1, 4, 1, 1);
  EXPECT_EQ(MachineEventText(event), "unmodelled ROM routine KERNAL LOAD (vector $0330) at $F26C");
  // The C64's LOAD address is no LOAD on a C128.
  m->cpu.pc = kServeLoad;
  m->resumeAt = -1;
  MachineRun(*m, 1000, event);
  EXPECT_EQ(MachineEventText(event), "unmodelled ROM address $F4A5");
}

TEST_F(C128DriveTest, OpenAndChrinThroughTheJumpTable) {
  // OPEN 2,8,2,"prog" with the name in bank 0, CHKIN 2, CHRIN twice: the
  // load address, from the file's first bytes.
  PutName(0x2000, "prog");
  const std::vector<uint8_t> code = {
      0xA9, 0x00, 0xA2, 0x00, 0x20, 0x68, 0xFF,                    // SETBNK 0, 0
      0xA9, 0x04, 0xA2, 0x00, 0xA0, 0x20, 0x20, 0xBD, 0xFF,        // SETNAM
      0xA9, 0x02, 0xA2, 0x08, 0xA0, 0x02, 0x20, 0xBA, 0xFF,        // SETLFS 2, 8, 2
      0x20, 0xC0, 0xFF, 0xA2, 0x02, 0x20, 0xC6, 0xFF,              // OPEN, CHKIN 2
      0x20, 0xCF, 0xFF, 0x8D, 0x40, 0x13, 0x20, 0xCF, 0xFF, 0x8D, 0x41, 0x13,  // CHRIN, CHRIN
      0x20, 0xCC, 0xFF, 0xA9, 0x02, 0x20, 0xC3, 0xFF,              // CLRCHN, CLOSE 2
      0x4C, 0x35, 0x13};
  std::copy(code.begin(), code.end(), m->ram.begin() + 0x1300);
  m->cpu.pc = 0x1300;
  m->resumeAt = -1;
  MachineSetBreakpoint(*m, 0x1335, true);
  MachineEvent event;
  MachineRun(*m, 500'000, event);
  ASSERT_EQ(MachineEventText(event), "breakpoint at $1335");
  EXPECT_EQ(m->ram[0x1340], 0x00);
  EXPECT_EQ(m->ram[0x1341], 0x30);
  EXPECT_EQ(m->ram[0x99], 0);  // input from the keyboard again
}

}  // namespace
}  // namespace zq::machine
