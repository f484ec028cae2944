// The loader header check over every header form, malformed headers and
// truncated bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/loader_code.h"

namespace zq {
namespace {

using Rom = std::vector<uint8_t>;

// A ROM of `size` zero bytes with `bytes` placed at `offset`.
Rom With(Rom rom, size_t offset, std::vector<uint8_t> bytes) {
  // Bytes that reach past the end grow the ROM, with zeros in any gap; a patch that fits keeps the
  // size. The ROM comes in by value, so the caller's base stays as it was.
  if (rom.size() < offset + bytes.size()) rom.resize(offset + bytes.size());
  std::memcpy(rom.data() + offset, bytes.data(), bytes.size());
  return rom;
}
std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// Fills offsets 4 to 8 in both C64 forms, so their name or first jump starts at 9.
const std::vector<uint8_t> kSig = {0xC3, 0xC2, 0xCD, 0x38, 0x30};

// Pointers are stored low byte first, and the cases expect them less $8000: 0x43, 0x88 is $8843
// and reads as 0x0843.
Rom C64Named() {
  Rom rom(64, 0xEA);
  rom = With(rom, 4, kSig);
  rom = With(rom, 9, Text("CBM64"));
  return With(rom, 14, {0x43, 0x88, 0x30, 0x87});  // $8843, $8730
}

// The 0x00 after the last jump ends the list. With 339 jumps it lies at 1026, still inside the
// 1100 bytes, so that case fails on the limit and not on missing bytes.
Rom JumpList(size_t jumps) {
  Rom rom(1100, 0xEA);
  rom = With(rom, 4, kSig);
  for (size_t i = 0; i < jumps; ++i) rom = With(rom, 9 + 3 * i, {0x4C, 0x00, 0x90});
  size_t end = 9 + 3 * jumps;
  return With(rom, end, {0x00, 0xEA, 0x10, 0x89});  // offsMagic pointer at end + 2
}

// The fill must not be zero, or the text would end before `p`. The six-character name ends at
// offset 12, so a text length of 1011 puts the terminator at 1024.
Rom TextForm(const std::string& name, size_t textLength) {
  Rom rom(1100, 0x41);
  rom = With(rom, 7, Text(name));
  size_t p = 13 + textLength;
  return With(rom, p, {0x00, 0x00, 0x89, 0xF4, 0x88});  // $8900 at p+1, $88F4 at p+3
}

// Both pointers follow the three letters directly, at 10 and 12, with no text or terminator
// between.
Rom Short() {
  Rom rom(32, 0x20);
  rom = With(rom, 7, Text("CBM"));
  return With(rom, 10, {0x10, 0x88, 0x00, 0x88});
}

// `result` is 0 for a header that was read, 1 for none found and -95 for one recognised but
// malformed or cut. The last three fields are compared only when it is 0.
struct Case {
  const char* name;
  Rom rom;
  int result;
  uint32_t system;
  uint16_t offsMagic;
  uint16_t cartProp;
};

class LoaderHeaderTest : public testing::TestWithParam<Case> {};

// The record starts with values that no case expects, so a field left unwritten on success, or
// written on failure, shows up.
TEST_P(LoaderHeaderTest, ReadsTheForm) {
  const Case& c = GetParam();
  CartProp record;
  record.system = 99;
  record.offsMagic = 0x1234;
  record.cartProp = 0x5678;
  EXPECT_EQ(CartPropGetHeader(record, c.rom), c.result);
  if (c.result == 0) {
    EXPECT_EQ(record.system, c.system);
    EXPECT_EQ(record.offsMagic, c.offsMagic);
    EXPECT_EQ(record.cartProp, c.cartProp);
  } else {  // the record is left as it was
    EXPECT_EQ(record.system, 99u);
    EXPECT_EQ(record.offsMagic, 0x1234);
    EXPECT_EQ(record.cartProp, 0x5678);
  }
}

// A cut to 17 bytes leaves C64Named's second pointer, at 16 and 17, without its high byte.
Rom Truncated(Rom rom, size_t size) {
  rom.resize(size);
  return rom;
}

// The lambda makes each case's name part of the test name, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Forms, LoaderHeaderTest,
    testing::Values(
        Case{"C64Named", C64Named(), 0, 64, 0x0843, 0x0730},
        Case{"C64NamedZeroPropPointer", With(C64Named(), 16, {0, 0}), 0, 64, 0x0843, 0},
        Case{"JumpListOneJump", JumpList(1), 0, 64, 0x0910, 0},
        Case{"JumpListEmpty", JumpList(0), 0, 64, 0x0910, 0},
        // The last step that stays at offset 1024: 9 + 3 * 338 = 1023.
        Case{"JumpListLongest", JumpList(338), 0, 64, 0x0910, 0},
        Case{"JumpListPastLimit", JumpList(339), -95, 0, 0, 0},
        Case{"JumpListBadOpcode", With(JumpList(2), 12, {0x20}), -95, 0, 0, 0},
        Case{"C128", TextForm("CBM128", 5), 0, 128, 0x0900, 0x08F4},
        Case{"C128EmptyText", TextForm("CBM128", 0), 0, 128, 0x0900, 0x08F4},
        Case{"C264", TextForm("CBM8BI", 3), 0, 16, 0x0900, 0x08F4},
        Case{"C264FunctionRom", TextForm("CBMf-r", 3), 0, 16, 0x0900, 0x08F4},
        // The terminator at offset 1024 is the last one found.
        Case{"C128TextAtLimit", TextForm("CBM128", 1011), 0, 128, 0x0900, 0x08F4},
        Case{"C128TextPastLimit", TextForm("CBM128", 1012), -95, 0, 0, 0},
        Case{"C128Short", Short(), 0, 128, 0x0810, 0x0800},
        Case{"NoHeader", Rom(64, 0xAA), 1, 0, 0, 0},
        Case{"Empty", Rom{}, 1, 0, 0, 0},
        // Truncated bytes never lead to a read outside them.
        Case{"C64NamedCutInPointer", Truncated(C64Named(), 17), -95, 0, 0, 0},
        Case{"JumpListCutInWalk", Truncated(JumpList(3), 14), -95, 0, 0, 0},
        Case{"JumpListCutInPointer", Truncated(JumpList(1), 14), -95, 0, 0, 0},
        Case{"C128NoTerminatorInBytes", Truncated(TextForm("CBM128", 40), 40), -95, 0, 0, 0},
        Case{"C128CutInPointer", Truncated(TextForm("CBM128", 2), 19), -95, 0, 0, 0},
        Case{"ShortCutInPointer", Truncated(Short(), 13), -95, 0, 0, 0},
        Case{"SignatureCut", Truncated(C64Named(), 8), 1, 0, 0, 0}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq
