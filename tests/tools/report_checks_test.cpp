// The report's checks on records made by hand, at the edges of every rule,
// and the decoding of texts and hotkeys.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/report.h"

namespace {

using zq::Report;
using zq::ReportCheck;
using zq::ReportEntry;

// A C64 program loaded into C64 RAM, not started by RUN or SYS.
ReportEntry Program(uint16_t load, uint32_t size) {
  // The last byte taken is load + size - 1, which is what the edge cases count with. A caller that
  // wants another computer, start or load type changes the result through With.
  ReportEntry e;
  e.name = "P";
  e.page = 1;
  e.loadAddr = load;
  e.size = size;
  e.loadMode = 1;
  e.hardware = 0x40;
  e.config = 0xC8;  // OFF
  return e;
}

// Works on its own copy and returns it, so a table row can describe a changed entry in one
// expression. The change is a plain function pointer, so a lambda passed here cannot capture
// anything.
ReportEntry With(ReportEntry e, void (*change)(ReportEntry&)) {
  change(e);
  return e;
}

// Runs all checks and gives back only their kinds, in the order they were raised. Comparing the
// whole list therefore also catches a warning too many, a missing one and a wrong order.
std::vector<ReportCheck> Checks(std::vector<ReportEntry> entries, std::vector<zq::ReportBank> banks = {},
                                int32_t system = 0) {
  Report r;
  r.system = system;
  // Entries are numbered by position, as the entries of an image are, so the cases need not set an
  // index.
  for (size_t i = 0; i < entries.size(); ++i) entries[i].index = static_cast<int32_t>(i);
  r.entries = std::move(entries);
  r.banks = std::move(banks);
  zq::ReportCheckAll(r);
  std::vector<ReportCheck> out;
  for (const zq::ReportWarning& w : r.warnings) out.push_back(w.check);
  return out;
}

// Each case holds a single entry, so rules that compare entries with each other stay out of these
// tables.
struct Case {
  const char* name;
  ReportEntry entry;
  std::vector<ReportCheck> expected;
};

TEST(ReportChecks, EachEntryRuleAtItsEdges) {
  using C = ReportCheck;
  // Most rules appear in pairs one byte apart: $0300 with $34 bytes ends at $0333 and passes, with
  // $35 it reaches $0334 and warns. Hardware $40 is the C64, $80 the C128 and $10 the 264. Bits
  // 7-6 of the config byte choose the ROM mode, so $48 is 8K, $08 is 16K and $88 is Ultimax, which
  // needs no CBM80.
  const Case cases[] = {
      {"below the start-up RAM", Program(0x0300, 0x34), {}},                       // $0300-$0333
      {"into the start-up RAM", Program(0x0300, 0x35), {C::kStartupRam}},          // ...-$0334
      {"start-up RAM and screen", Program(0x03FF, 2), {C::kStartupRam, C::kScreen}},
      {"zero-page cells", Program(0x00FE, 1), {C::kStartupRam}},
      {"above the zero-page cells", Program(0x00FF, 1), {}},
      {"last byte of the screen", Program(0x07E7, 1), {C::kScreen}},
      {"behind the screen", Program(0x07E8, 0x10), {}},
      {"below the I/O area", Program(0xC000, 0x1000), {}},                         // ...-$CFFF
      {"into the I/O area", Program(0xC000, 0x1001), {C::kIoArea}},
      {"behind the I/O area", Program(0xE000, 0x100), {}},
      {"C128 program over the screen", With(Program(0x0400, 16), [](ReportEntry& e) { e.hardware = 0x80; }), {}},
      // The 264: the tape buffer, BASIC's pointers, the copy pointers and
      // $FD00-$FF3F; its screen is cleared before the copy.
      {"264 program over its screen", With(Program(0x0800, 0x800), [](ReportEntry& e) { e.hardware = 0x10; }), {}},
      {"264 program below the tape buffer", With(Program(0x0300, 0x33), [](ReportEntry& e) { e.hardware = 0x10; }),
       {}},  // $0300-$0332
      {"264 program into the tape buffer", With(Program(0x0300, 0x34), [](ReportEntry& e) { e.hardware = 0x10; }),
       {C::kStartupRam}},
      {"264 program on the tape buffer's last byte",
       With(Program(0x03F2, 16), [](ReportEntry& e) { e.hardware = 0x10; }), {C::kStartupRam}},
      {"264 program behind the tape buffer", With(Program(0x03F3, 16), [](ReportEntry& e) { e.hardware = 0x10; }), {}},
      {"264 program into TXTTAB", With(Program(0x0020, 12), [](ReportEntry& e) { e.hardware = 0x10; }),
       {C::kStartupRam}},  // $0020-$002B
      {"264 program between the pointers", With(Program(0x002F, 4), [](ReportEntry& e) { e.hardware = 0x10; }), {}},
      {"264 program on TXTPTR", With(Program(0x003C, 1), [](ReportEntry& e) { e.hardware = 0x10; }), {C::kStartupRam}},
      {"264 program below its I/O area", With(Program(0xF000, 0xD00), [](ReportEntry& e) { e.hardware = 0x10; }), {}},
      {"264 program into its I/O area", With(Program(0xF000, 0xD01), [](ReportEntry& e) { e.hardware = 0x10; }),
       {C::kIoArea}},
      {"264 program behind its I/O area", With(Program(0xFF40, 0xC0), [](ReportEntry& e) { e.hardware = 0x10; }), {}},
      {"264 program over the C64's I/O area", With(Program(0xD000, 0x1000), [](ReportEntry& e) { e.hardware = 0x10; }),
       {}},
      {"ZQ RAM program over the screen", With(Program(0x0400, 16), [](ReportEntry& e) { e.loadMode = 2; }), {}},
      {"RUN at the C64's BASIC", With(Program(0x0801, 16), [](ReportEntry& e) { e.startMode = 2; }), {}},
      {"RUN elsewhere", With(Program(0x0802, 16), [](ReportEntry& e) { e.startMode = 2; }), {C::kBasicStart}},
      {"RUN at $0801 on the C128",
       With(Program(0x0801, 16), [](ReportEntry& e) { e.startMode = 2, e.hardware = 0x80; }), {C::kBasicStart}},
      {"RUN at the 264's BASIC",
       With(Program(0x1001, 16), [](ReportEntry& e) { e.startMode = 2, e.hardware = 0x10; }), {}},
      {"SYS at the first byte", With(Program(0xC000, 16), [](ReportEntry& e) { e.startMode = 3, e.startAddr = 0xC000; }), {}},
      {"SYS at the last byte", With(Program(0xC000, 16), [](ReportEntry& e) { e.startMode = 3, e.startAddr = 0xC00F; }), {}},
      {"SYS below", With(Program(0xC000, 16), [](ReportEntry& e) { e.startMode = 3, e.startAddr = 0xBFFF; }),
       {C::kSysOutside}},
      {"SYS behind", With(Program(0xC000, 16), [](ReportEntry& e) { e.startMode = 3, e.startAddr = 0xC010; }),
       {C::kSysOutside}},
      {"8K ROM without CBM80",
       With(Program(0x8000, 0x2000), [](ReportEntry& e) { e.config = 0x48, e.loadMode = 3; }), {C::kNoCbm80}},
      {"8K ROM with CBM80",
       With(Program(0x8000, 0x2000), [](ReportEntry& e) { e.config = 0x48, e.loadMode = 3, e.cbm80 = true; }), {}},
      {"16K ROM without CBM80",
       With(Program(0x8000, 0x4000), [](ReportEntry& e) { e.config = 0x08, e.loadMode = 3; }), {C::kNoCbm80}},
      {"Ultimax ROM", With(Program(0x8000, 0x2000), [](ReportEntry& e) { e.config = 0x88, e.loadMode = 3; }), {}},
      {"text line of 20", With(ReportEntry{}, [](ReportEntry& e) { e.isText = true, e.screenLength = 20; }), {}},
      {"text line of 21", With(ReportEntry{}, [](ReportEntry& e) { e.isText = true, e.screenLength = 21; }),
       {C::kLineTooLong}},
  };
  // Not a fatal check, so one wrong rule does not hide the results of the rows behind it.
  for (const Case& c : cases) EXPECT_EQ(Checks({c.entry}), c.expected) << c.name;
}

// On a C128 image: a C128 program must leave the RAM code at $0200-$02A1
// alone, a C64 program also zero page from $02 and pages 2 and 3, which
// the start routine of C64 mode clears or holds, and the C64's I/O area
// and screen.
TEST(ReportChecks, TheRamOfTheC128Menus) {
  using C = ReportCheck;
  // Gives the C128 counterpart of Program, so that equal addresses can be tried for both modes of
  // the machine.
  const auto c128 = [](uint16_t load, uint32_t size) {
    return With(Program(load, size), [](ReportEntry& e) { e.hardware = 0x80; });
  };
  // $0100 with $100 bytes ends at $01FF, just below the RAM code; one byte more touches $0200. The
  // C64 program at $0300 passes on a C64 image and warns here, which is why the system has to
  // reach the checks.
  const Case cases[] = {
      {"C128 program below the RAM code", c128(0x0100, 0x100), {}},
      {"C128 program into the RAM code", c128(0x0100, 0x101), {C::kStartupRam}},
      {"C128 program behind it", c128(0x02A2, 0x100), {}},
      {"C128 program over the screen and I/O", c128(0x0400, 0xD000), {}},
      {"C64 program at $0300", Program(0x0300, 0x34), {C::kStartupRam}},
      {"C64 program in zero page", Program(0x00F0, 8), {C::kStartupRam}},
      {"C64 program on the stack page", Program(0x0100, 0x100), {}},
      {"C64 program behind page 3", Program(0x03FF, 1), {C::kStartupRam}},
      {"C64 program over the screen", Program(0x0400, 1), {C::kScreen}},
      {"C64 program over the I/O area", Program(0xD000, 1), {C::kIoArea}},
      {"C64 program at $0801", Program(0x0801, 0x100), {}},
  };
  // The 128 is the system of the image, which is separate from the hardware of the single entry;
  // both kinds of program occur in this table.
  for (const Case& c : cases) EXPECT_EQ(Checks({c.entry}, {}, 128), c.expected) << c.name;
  // The same C64 program on a C64 image: $0300-$0333 is free there.
  EXPECT_EQ(Checks({Program(0x0300, 0x34)}, {}, 64), std::vector<ReportCheck>{});
}

TEST(ReportChecks, SameHotkeyOnlyOnOnePage) {
  // Every entry gets the hotkey name "A", whatever its codes are. Entries with different codes
  // give no warning below, so the comparison goes by the codes and the name serves the message.
  auto keyed = [](uint32_t page, uint8_t code, uint8_t alt) {
    ReportEntry e = Program(0xC000, 16);
    e.page = page, e.keyCode = code, e.keyAlt = alt, e.hotkey = "A";
    return e;
  };
  ReportEntry text;
  text.isText = true;
  text.page = 1;
  EXPECT_EQ(Checks({keyed(1, 'A', 'a'), keyed(1, 'B', 'b')}), std::vector<ReportCheck>{});
  EXPECT_EQ(Checks({keyed(1, 'A', 'a'), keyed(2, 'A', 'a')}), std::vector<ReportCheck>{});
  // The text line between the two shows that the entries need not be neighbours for the rule to
  // find them.
  EXPECT_EQ(Checks({keyed(1, 'A', 'a'), text, keyed(1, 'A', 'a')}),
            std::vector<ReportCheck>{ReportCheck::kSameHotkey});
  // Codes of 0 mean that the entry has no key, so two of them do not clash even though both carry
  // a hotkey name.
  EXPECT_EQ(Checks({keyed(1, 0, 0), keyed(1, 0, 0)}), std::vector<ReportCheck>{});  // no keys at all

  // Built by hand because Checks drops the message and the entry number, which are what is tested
  // here.
  Report r;
  r.entries = {keyed(1, 'A', 'a'), keyed(1, 'A', 'a')};
  r.entries[0].index = 0, r.entries[0].name = "One";
  r.entries[1].index = 1, r.entries[1].name = "Two";
  zq::ReportCheckAll(r);
  // Fatal, since the lines below read the first warning and must not run on an empty list.
  ASSERT_EQ(r.warnings.size(), 1u);
  // The later entry gets the warning and the message names the earlier one, which keeps the key.
  EXPECT_EQ(r.warnings[0].entry, 1);
  EXPECT_EQ(r.warnings[0].message, "entry 1 \"Two\": hotkey A is also the key of entry 0 \"One\" on page 1");
}

TEST(ReportChecks, BankMoreThan95PercentFullBeforeTheLastEntrysBank) {
  // Makes a bank without a hole, where all $4000 bytes are usable, and keeps used and free adding
  // up to that.
  auto bank = [](uint32_t n, uint32_t used) {
    zq::ReportBank b;
    b.bank = n, b.size = b.usable = 0x4000, b.used = used, b.free = 0x4000 - used;
    return b;
  };
  ReportEntry inBank1 = Program(0xC000, 16);
  inBank1.bank = 1;
  ReportEntry inBank0 = Program(0xC000, 16);
  // 95 % of $4000 is 15564.8 bytes.
  EXPECT_EQ(Checks({inBank1}, {bank(0, 15565), bank(1, 100)}), std::vector<ReportCheck>{ReportCheck::kBankFull});
  EXPECT_EQ(Checks({inBank1}, {bank(0, 15564), bank(1, 100)}), std::vector<ReportCheck>{});
  // Both banks are full, but no bank lies before bank 0, where the last program is, so nothing is
  // reported.
  EXPECT_EQ(Checks({inBank0}, {bank(0, 0x4000), bank(1, 0x4000)}), std::vector<ReportCheck>{});
  // The last entry with a program counts; a text line behind it does not.
  ReportEntry text;
  text.isText = true;
  // If this line counted as the last entry, bank 1 would lie before it too and the full bank would
  // give a second warning.
  text.bank = 5;
  EXPECT_EQ(Checks({inBank1, text}, {bank(0, 0x4000), bank(1, 0x4000), bank(2, 0)}),
            std::vector<ReportCheck>{ReportCheck::kBankFull});
}

TEST(ReportText, ControlCodesByNameLettersAsWritten) {
  // Some literals are split in two because a hex escape takes all hex digits that follow: "\x12A"
  // would be read as one escape instead of $12 and the letter A.
  const struct {
    std::string petscii;
    std::string shown;
  } cases[] = {
      {"\x05\xC8\x45\x4C\x4C\x4F", "{white}Hello"},
      {"\x93\x12" "A\x92", "{clear}{rvson}a{rvsoff}"},
      {"\x01\x80", "{$01}{$80}"},  // control codes without a name
      {"\xA0\xE0" "1$", "  1$"},
      {"\xA6", "."},
  };
  // Labelled with the expected text, as the input holds control codes that would upset a terminal.
  for (const auto& c : cases) EXPECT_EQ(zq::ReportText(c.petscii), c.shown) << c.shown;
}

TEST(ReportText, HotkeyNamesFromTheRecordCodes) {
  // A letter key has two codes, the second $20 above the first, while digits and symbols repeat
  // the same code.
  EXPECT_EQ(zq::ReportHotkeyName('A', 'a'), "A");
  EXPECT_EQ(zq::ReportHotkeyName('Z', 'z'), "Z");
  EXPECT_EQ(zq::ReportHotkeyName('1', '1'), "1");
  EXPECT_EQ(zq::ReportHotkeyName(0x5C, 0x5C), "Pound");
  EXPECT_EQ(zq::ReportHotkeyName(0x5E, 0x5E), "ArrowUp");
  EXPECT_EQ(zq::ReportHotkeyName(0x5F, 0x5F), "ArrowLeft");
  EXPECT_EQ(zq::ReportHotkeyName(0, 0), "");
  // Both codes have to fit one key; 'A' with 'b' fits none, so the name is empty, just as for an
  // entry without a key.
  EXPECT_EQ(zq::ReportHotkeyName('A', 'b'), "");  // no key encodes so
}

}  // namespace
