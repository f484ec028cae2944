// The C128's boards (machine/c128/c128_cartridge.h): chosen by the loader's
// property block or by the caller, attached from C128 CRT files and raw
// images, and each board's window, register, hole and tail as the MMU
// selects them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/crt_hardware.h"
#include "machine/c128/c128_cartridge.h"
#include "machine/machine.h"
#include "machine_fixtures.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

using zqtest::ChipSpec;

constexpr uint16_t kPlain = CrtHardwareType(CrtBoard::kC128Plain);
constexpr uint16_t kType4 = CrtHardwareType(CrtBoard::kMagicDesk128);

// A 16K low half that starts with a loader: "CBM128", a title, 00, the
// offsMagic and cartProp pointers, and the 12-byte property block of
// `cartType` at $8100 (the rest filled with `fill`).
std::vector<uint8_t> LoaderHalf(uint8_t cartType, uint8_t fill = 0x11) {
  std::vector<uint8_t> rom(0x4000, fill);
  const std::vector<uint8_t> head = {0x4C, 0x00, 0x81, 0x4C, 0x00, 0x81, 0x02, 'C', 'B', 'M', '1', '2', '8',
                                     ' ', 'T', 0x00, 0x00, 0x90, 0x00, 0x81};
  std::copy(head.begin(), head.end(), rom.begin());
  const std::vector<uint8_t> props = {12, cartType, 0x00, 0x80, 0x00, 0x80, 0x00, 0xFF, 0, 0, 0, 0};
  std::copy(props.begin(), props.end(), rom.begin() + 0x100);
  return rom;
}

std::vector<uint8_t> Half(uint8_t fill) { return std::vector<uint8_t>(0x4000, fill); }

std::unique_ptr<Machine> NewC128() {
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine(Model::kC128);
  return m;
}

TEST(C128Boards, TheLoadersCartridgeTypeChoosesTheBoard) {
  struct Case {
    const char* what;
    uint16_t hardwareType;
    uint8_t cartType;
    C128Cart override_;
    int rc;
    const char* model;  // of the cartridge, or of the internal socket
  };
  const Case cases[] = {
      {"MegaBit-128", kPlain, 10, C128Cart::kAuto, 0, "MegaBit-128"},
      {"F-ROM 128 into U36", kPlain, 11, C128Cart::kAuto, 0, "F-ROM 128"},
      {"ZQ-2 128", kType4, 22, C128Cart::kAuto, 0, "ZQ-2 128"},
      {"MagicDesk 128", kType4, 28, C128Cart::kAuto, 0, "MagicDesk 128"},
      {"MegaBit revision 1 by name", kPlain, 10, C128Cart::kMegaBit128R1, 0, "MegaBit-128 rev 1"},
      {"a type of the other board number", kPlain, 22, C128Cart::kAuto, kCartNoLoader, "none"},
      {"a C64 type", kType4, 2, C128Cart::kAuto, kCartNoLoader, "none"},
      {"named against the loader", kType4, 28, C128Cart::kZq2_128, 0, "ZQ-2 128"},
  };
  for (const Case& c : cases) {
    auto m = NewC128();
    const auto crt = zqtest::MakeC128Crt(c.hardwareType, {{0, 0x8000, LoaderHalf(c.cartType)}});
    EXPECT_EQ(MachineAttachCrtAs(*m, crt, c.override_), c.rc) << c.what;
    EXPECT_EQ(MachineCartState(*m).model, c.model) << c.what;
    EXPECT_EQ(m->c128->internalRom != nullptr, std::string(c.model) == "F-ROM 128") << c.what;
  }
}

TEST(C128Boards, TheLoaderHeaderIsReadWithinItsBytes) {
  const std::vector<uint8_t> full = LoaderHalf(28);
  EXPECT_EQ(C128LoaderCartType(full), 28);
  // The short form: "CBM" at 7, the cartProp pointer at 12.
  std::vector<uint8_t> shortForm(0x4000, 0);
  const std::vector<uint8_t> head = {0x4C, 0, 0, 0x4C, 0, 0, 2, 'C', 'B', 'M', 0x00, 0x90, 0x40, 0x80};
  std::copy(head.begin(), head.end(), shortForm.begin());
  shortForm[0x40] = 12;
  shortForm[0x41] = 22;
  EXPECT_EQ(C128LoaderCartType(shortForm), 22);
  // Cut anywhere before the block's end, or with a block of another size,
  // a pointer below $8000, no 00 after the title within 1024 bytes, or a
  // 264 header: no type.
  for (size_t cut : {size_t{0}, size_t{9}, size_t{15}, size_t{18}, size_t{0x100}, size_t{0x10B}}) {
    EXPECT_EQ(C128LoaderCartType(Bytes(full).first(cut)), -1) << cut;
  }
  EXPECT_EQ(C128LoaderCartType(Bytes(full).first(0x10C)), 28);
  std::vector<uint8_t> bad = full;
  bad[0x100] = 11;
  EXPECT_EQ(C128LoaderCartType(bad), -1);
  bad = full;
  bad[19] = 0x70;
  EXPECT_EQ(C128LoaderCartType(bad), -1);
  bad = full;
  std::fill(bad.begin() + 13, bad.begin() + 1100, 'X');
  EXPECT_EQ(C128LoaderCartType(bad), -1);
  bad = full;
  std::copy_n("CBM8BI", 6, bad.begin() + 7);
  EXPECT_EQ(C128LoaderCartType(bad), -1);
}

TEST(C128Boards, FilesAndImagesTheModelRefuses) {
  // A C128 file on a C64, a C64 file's board name ignored on a C128, a raw
  // image of the wrong size, packets the boards cannot hold.
  std::unique_ptr<Machine> c64;
  c64 = zqtest::NewMachine();
  ASSERT_TRUE(c64);
  EXPECT_EQ(MachineAttachCrt(*c64, zqtest::MakeC128Crt(kPlain, {{0, 0x8000, LoaderHalf(10)}})), kCartWrongComputer);
  EXPECT_EQ(MachineAttachInternalRom(*c64, Half(0)), kCartWrongComputer);
  auto m = NewC128();
  EXPECT_EQ(MachineAttachInternalRom(*m, std::vector<uint8_t>(0x6000, 0)), kCartBadChip);
  EXPECT_EQ(MachineAttachInternalRom(*m, Half(0x33)), 0);
  EXPECT_EQ(MachineCartState(*m).model, "F-ROM 128");
  const struct {
    const char* what;
    uint16_t hardwareType;
    std::vector<ChipSpec> chips;
    C128Cart board;
  } bad[] = {
      {"F-ROM 128 bank 1", kPlain, {{0, 0x8000, LoaderHalf(11)}, {1, 0x8000, Half(0)}}, C128Cart::kAuto},
      {"MegaBit-128 bank 32", kPlain, {{0, 0x8000, LoaderHalf(10)}, {32, 0x8000, Half(0)}}, C128Cart::kAuto},
      {"MagicDesk 128 high half", kType4, {{0, 0x8000, LoaderHalf(28)}, {0, 0xC000, Half(0)}}, C128Cart::kAuto},
      {"load address $A000", kPlain, {{0, 0xA000, Half(0)}}, C128Cart::kMegaBit128},
      {"16K at $C000 and more", kPlain, {{0, 0xC000, std::vector<uint8_t>(0x6000, 0)}}, C128Cart::kMegaBit128},
  };
  for (const auto& b : bad) {
    auto mm = NewC128();
    EXPECT_EQ(MachineAttachCrtAs(*mm, zqtest::MakeC128Crt(b.hardwareType, b.chips), b.board), kCartBadChip) << b.what;
  }
}

// A board's banks: bank b's low half filled with $b0, its high half with $b8.
std::vector<ChipSpec> Banks(int count, bool high) {
  std::vector<ChipSpec> chips;
  for (int b = 0; b < count; ++b) {
    chips.push_back({static_cast<uint16_t>(b), 0x8000, Half(static_cast<uint8_t>(b << 4))});
    if (high) chips.push_back({static_cast<uint16_t>(b), 0xC000, Half(static_cast<uint8_t>((b << 4) | 8))});
  }
  return chips;
}

std::unique_ptr<Machine> WithBoard(C128Cart board, uint16_t hardwareType, int banks, bool high) {
  auto m = NewC128();
  EXPECT_EQ(MachineAttachCrtAs(*m, zqtest::MakeC128Crt(hardwareType, Banks(banks, high)), board), 0);
  m->Write(0xFF00, 0x00);
  return m;
}

TEST(C128Boards, MegaBitBankRegisterHoleAndTail) {
  for (bool revision1 : {false, true}) {
    auto m = WithBoard(revision1 ? C128Cart::kMegaBit128R1 : C128Cart::kMegaBit128, kPlain, 4, true);
    const std::string rev = revision1 ? "revision 1" : "revision 0";
    // The external ROM, low and high, without I/O: CR $2B.
    m->Write(0xFF00, 0x2B);
    EXPECT_EQ(m->Read(0x8000), 0x00) << rev;
    EXPECT_EQ(m->Read(0xC000), 0x08) << rev;
    EXPECT_EQ(m->Read(0xD6FF), 0x08) << rev;
    EXPECT_EQ(m->Read(0xD700), revision1 ? 0x08 : 0xFF) << rev;  // the hole of revision 0
    EXPECT_EQ(m->Read(0xD800), 0x08) << rev;
    EXPECT_EQ(m->Read(0xFEFF), 0x08) << rev;
    EXPECT_EQ(m->Read(0xFF00), 0x2B) << rev;  // the tail: the MMU's registers
    EXPECT_EQ(m->Read(0xFF05), 0x08) << rev;
    // A write to $D700-$D7FF there selects the bank; the RAM below gets it.
    m->Write(0xD7A5, 0x03);
    EXPECT_EQ(m->Read(0x8000), 0x30) << rev;
    EXPECT_EQ(m->Read(0xE000), 0x38) << rev;
    EXPECT_EQ(m->ram[0xD7A5], 0x03) << rev;
    EXPECT_EQ(MachineCartState(*m).registers, (std::vector<CartRegister>{{"$D700", 0x03}})) << rev;
    // With I/O at $D000 ($2A) the page is I/O: no bank change.
    m->Write(0xFF00, 0x2A);
    m->Write(0xD700, 0x01);
    EXPECT_EQ(m->Read(0x8000), 0x30) << rev;
    // Nor through the internal ROM's or the system ROM's selection.
    m->Write(0xFF00, 0x01);
    m->Write(0xD700, 0x02);
    m->Write(0xFF00, 0x2B);
    EXPECT_EQ(m->Read(0x8000), 0x30) << rev;
    // Bank 4 of a 4-bank file: the lines a board of this size decodes.
    m->Write(0xD700, 0x05);
    EXPECT_EQ(m->Read(0x8000), 0x10) << rev;
    MachineReset(*m);
    EXPECT_EQ(MachineCartState(*m).bank, 0u) << rev;
  }
}

TEST(C128Boards, MagicDesk128LatchesEveryAccessToDE00) {
  auto m = WithBoard(C128Cart::kMagicDesk128, kType4, 8, false);
  m->Write(0xFF00, 0x0A);  // external low, KERNAL, I/O
  EXPECT_EQ(m->Read(0x8000), 0x00);
  m->Write(0xDE00, 0x05);
  EXPECT_EQ(m->Read(0xBFFF), 0x50);
  EXPECT_EQ(MachineCartState(*m).registers, (std::vector<CartRegister>{{"$DE00", 0x05}}));
  m->Write(0xFF00, 0x2A);
  EXPECT_EQ(m->Read(0xC000), 0xFF);  // no high half
  m->Write(0xFF00, 0x0A);
  (void)m->Read(0xDE80);  // a read latches the open bus: bits 5-0 set
  EXPECT_EQ(MachineCartState(*m).bank, 0x3Fu);
  EXPECT_EQ(m->Read(0x8000), 0x70);  // bank 63 of 8: bank 7
  m->Write(0xDF00, 0x01);  // IO2 is not the register
  EXPECT_EQ(MachineCartState(*m).bank, 0x3Fu);
}

TEST(C128Boards, Zq2In128RegistersRamAndLines) {
  auto m = WithBoard(C128Cart::kZq2_128, kType4, 4, false);
  // Power-up: both lines released, the C128 in its own mode, bank 0.
  EXPECT_EQ(MachineCartState(*m).mode, CartMode::kOff);
  EXPECT_EQ(m->Read(0xD505) & 0x30, 0x30);
  m->Write(0xFF00, 0x0A);
  EXPECT_EQ(m->Read(0x8000), 0x00);
  m->Write(0xDE02, 0x02);
  EXPECT_EQ(m->Read(0x8000), 0x20);
  EXPECT_EQ(m->Read(0xDE02), 0x02);
  EXPECT_EQ(m->Read(0xDE03), 0xC0);
  // Its RAM: writable through $4000-$7FFF while the lines are not off,
  // read instead of the ROM with bit 5.
  m->Write(0xDE02, 0x01);
  m->Write(0xDE03, 0x10);  // 16K, ROM, RAM writable
  m->Write(0x4123, 0x77);
  EXPECT_EQ(m->ram[0x4123], 0x77);  // RAM 0 below gets it too
  m->Write(0xDE03, 0x20);  // RAM read
  EXPECT_EQ(m->Read(0x8123), 0x77);
  // The control byte drives the lines: with them asserted the C128's
  // reset goes to C64 mode.
  m->Write(0xDE03, 0x00);
  EXPECT_EQ(m->Read(0xD505) & 0x30, 0x00);
  m->Write(0xFF00, 0x00);
  m->cpu.pc = 0xFF3D;
  m->resumeAt = -1;
  MachineEvent event;
  MachineRun(*m, 3'000'000, event);
  EXPECT_EQ(MachineEventText(event), "KERNAL reset at $FF3D");
  MachineRun(*m, 3'000'000, event);
  EXPECT_EQ(MachineEventText(event), "KERNAL reset at $FCE2");
  EXPECT_TRUE(MachineInC64Mode(*m));
}

TEST(C128Boards, TheInternalSocketShowsAtEightAndC) {
  auto m = NewC128();
  std::vector<uint8_t> rom = Half(0x44);
  const std::vector<uint8_t> high = Half(0x55);
  rom.insert(rom.end(), high.begin(), high.end());
  ASSERT_EQ(MachineAttachInternalRom(*m, rom), 0);
  m->Write(0xFF00, 0x16);  // bank 4: internal low and high, I/O
  EXPECT_EQ(m->Read(0x8000), 0x44);
  EXPECT_EQ(m->Read(0xBFFF), 0x44);
  EXPECT_EQ(m->Read(0xC000), 0x55);
  EXPECT_EQ(m->Read(0xD000), 0x00);  // I/O: the VIC's sprite register
  m->Write(0xFF00, 0x17);
  EXPECT_EQ(m->Read(0xD000), 0x55);
  m->Write(0xFF00, 0x2A);  // the external socket is empty: open bus
  EXPECT_EQ(m->Read(0x8000), 0xFF);
  // The 16K image has no high half.
  ASSERT_EQ(MachineAttachInternalRom(*m, Half(0x66)), 0);
  m->Write(0xFF00, 0x16);
  EXPECT_EQ(m->Read(0x8000), 0x66);
  EXPECT_EQ(m->Read(0xC000), 0xFF);
}

}  // namespace
}  // namespace zq::machine
