// The menu description through the real executable: row rules, entry checks
// and their messages, exit codes and the verbose dumps.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "formats/fixtures.h"
#include "support/test_support.h"

namespace {

using Files = std::map<std::string, std::vector<uint8_t>>;

// A CRT file image with the EXROM and GAME lines and one CHIP packet of
// `dataSize` bytes at $8000 (none when 0: the file is then just long enough
// to be read).
std::vector<uint8_t> Crt(uint8_t exrom, uint8_t game, size_t dataSize) {
  using namespace zq::fixtures;
  // EXROM and GAME are active low: 0 and 1 make an 8K cartridge, 0 and 0 a 16K one, 1 and 0
  // Ultimax. The .crt files in CommonFiles get their kind from this pair.
  const std::vector<uint8_t> header = CrtHeaderBytes({.exrom = exrom, .game = game, .name = ""});
  // Zeros in place of a CHIP packet: the file can be read but holds nothing to load, which is what
  // the refusal "no program content" needs.
  if (dataSize == 0) return Concat({header, std::vector<uint8_t>(32, 0)});
  return Concat({header, CrtChipBytes(0, 0, 0x8000, std::vector<uint8_t>(dataSize, 0xEA))});
}

// A ZQF module GAME with the config byte `config` and one package for $0801.
std::vector<uint8_t> Zqf(uint8_t config, const std::vector<uint8_t>& data) {
  using namespace zq::fixtures;
  // The config byte decides the mode that validation reports: 0xC0 is shown as OFF and 0x48 as
  // 8KB, whether the row's type is ZQF or ---.
  return Concat({ZqfHeaderBytes({.packageCount = 1, .config = config}), ZqfChipBytes(0, 1, 0x0801, 1, data)});
}

// The program files every menu below may name.
const Files& CommonFiles() {
  // Built on the first call and kept, so the reference stays valid and later runs write the same
  // bytes to disk again.
  static const Files files = [] {
    const std::vector<uint8_t> body(200, 0xEA);
    // The three BASIC programs differ in load address, $0801, $1C01 and $1001, which ties each to
    // its computer; at2000.prg fits none of them. The .bin files are raw blocks without a load
    // address. nothere.prg must stay out of the list, as several cases rely on its absence.
    return Files{
        {"c64.prg", zqtest::Prg(0x0801, body)},
        {"c128.prg", zqtest::Prg(0x1C01, body)},
        {"264.prg", zqtest::Prg(0x1001, body)},
        {"at2000.prg", zqtest::Prg(0x2000, body)},
        {"low8k.prg", zqtest::Prg(0x1000, zqtest::Filled(0x2000, 1))},
        {"rom8k.bin", zqtest::Filled(0x2000, 0xAA)},
        {"rom16k.prg", zqtest::Prg(0x8000, zqtest::Filled(0x4000, 2))},
        {"romC000.prg", zqtest::Prg(0xC000, zqtest::Filled(0x4000, 3))},
        {"u12k.bin", zqtest::Filled(0x3000, 0xAA)},
        {"cart8k.crt", Crt(0, 1, 0x2000)},
        {"cart16k.crt", Crt(0, 0, 0x4000)},
        {"ulti12k.crt", Crt(1, 0, 0x3000)},
        {"ulti8k.crt", Crt(1, 0, 0x2000)},
        {"empty8k.crt", Crt(0, 1, 0)},
        {"off.zqf", Zqf(0xC0, body)},
        {"rom8k.zqf", Zqf(0x48, body)},
    };
  }();
  return files;
}

const std::string kHeading = "Name;Type;File;Start\n";

// Builds one menu in a new directory that holds all the common files, so a case needs no setup of
// its own. The directory is local to the call: callers judge a run by its two texts and its exit
// code, not by the files it writes.
zqtest::RunResult RunMenu(const std::string& menu, const std::vector<std::string>& options = {}) {
  zqtest::TempDir dir;
  for (const auto& [name, bytes] : CommonFiles()) zqtest::WriteFile(dir.File(name), bytes);
  zqtest::WriteText(dir.File("menu.csv"), menu);
  std::vector<std::string> args = options;
  args.push_back("-m");
  args.push_back("menu.csv");
  return zqtest::RunBuilder(args, dir.Path());
}

// An empty part is found in any text, which is how a case leaves such a check out.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The row dumps name each row by its address: that part becomes "*".
std::string MaskAddresses(std::string text) {
  const std::string label = "Node:            ";
  // The replacement happens behind the label, so the position of the label stays valid although
  // the text changes its length; at + 1 then moves the search on to the next label.
  for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
    // Without a line break end is npos; replace cuts the huge length down to the rest of the text,
    // so an unfinished last line is masked too.
    const size_t begin = at + label.size(), end = text.find('\n', begin);
    text.replace(begin, end - begin, "*");
  }
  return text;
}

// The last line gets its line break as well, so comparing the result with a whole stream also
// catches a missing final break. An empty list gives the empty text.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The last two members have defaults, so most rows of the table leave them out; a case that needs
// outPart but no options writes {} in between.
struct FailureCase {
  const char* name;
  std::string menu;  // after the heading row
  // The complete error stream in order: the reason, the row or file concerned where one is named,
  // and the code of the stage that failed.
  std::vector<std::string> err;
  std::vector<std::string> options = {};
  std::string outPart = "";  // expected on standard output ("" for any)
};

// The constants used in kFailures and kPasses must stay above those tables: they are filled at
// start-up in the order of definition, and a string defined further down would not be constructed
// yet.
const std::string kColumns = "error in CSV-file: each line must have 3 or 4 columns";
const std::string kColumn2 =
    "error in CSV-file: column 2 must one of: 8K, 16K, UltiMax, CRT, ZQF, BIN, BLK, BAS, BAS2, BAS3, BAS7 or PRG";
const std::string kColumn4 = "error in CSV-file: column 4 must one of: READY, RESET, RUN, ROM, ROMX or SYS";
// The file name and the size in hex complete the message: u12k.bin has 0x3000 bytes, 12K, which
// lies between the allowed 8K and 16K.
const std::string kUltimaxSize = "error: ultimax size must be 16K, 8K, 4K or 2K: ";
// -2 is needed here, as a c128 with the default ZQ-1 is refused before the menu is read.
const std::vector<std::string> kC128 = {"--c128", "-2"};

// In the cases below -2 stands for a malformed row, help line, text line or colour, -4 for an
// unknown type, -5 for a bad start column or a file that does not fit the type, -6 for a program
// file that cannot be read and -9 for a bad key. A failure while the menu is being built ends with
// a text of its own and does not go through here.
std::string Code(int rc) { return "CSV-File Parser error: " + std::to_string(rc); }

// Line numbers count from the top of the file, comments included: in the case of the help line
// after a text line, the heading is 1, Alpha 2, the text 3, the comment 4 and ?help 5. A separator
// outside quotes splits help and text lines like any other row, hence the column error. F1 with
// --- or FB1 makes no entry, but F1 with another type is checked like one. A program for another
// computer passes validation and is refused only when the menu is built, so its last line is not
// made by Code.
const FailureCase kFailures[] = {
    {"two columns", "Game;PRG\n", {kColumns, "menu.csv:2: refused: Game;PRG", Code(-2)}},
    {"five columns", "Game;PRG;c64.prg;RUN;x\n", {kColumns, "menu.csv:2: refused: Game;PRG;c64.prg;RUN;x", Code(-2)}},
    {"help line right after the heading", "?help\n", {kColumns, "menu.csv:2: refused: ?help", Code(-2)}},
    {"help line after a text line",
     "Alpha;PRG;c64.prg\n!Some text\n# comment\n?help\n",
     {"error in CSV-file: help lines must appear after a valid menu entry", "menu.csv:5: refused: ?help", Code(-2)}},
    {"unquoted help line with a separator", "Alpha;PRG;c64.prg\n?a;b\n", {kColumns, "menu.csv:3: refused: ?a;b", Code(-2)}},
    {"unquoted text line with a separator", "!a;b\n", {kColumns, "menu.csv:2: refused: !a;b", Code(-2)}},
    {"unknown type", "Alpha;PRGX;c64.prg\n", {kColumn2, "menu.csv:2: refused: Alpha;PRGX;c64.prg", Code(-4)}},
    {"F1 with another type is an entry", "F1;fb1;c64.prg\n", {kColumn2, "menu.csv:2: refused: F1;fb1;c64.prg", Code(-4)}},
    {"F1 rows make no entry", "F1;---;x\nF1;FB1;y\nAlpha;XX;c64.prg\n", {kColumn2, "menu.csv:4: refused: Alpha;XX;c64.prg", Code(-4)}},
    {"unknown start keyword", "Alpha;PRG;c64.prg;GO\n", {kColumn4, "menu.csv:2: refused: Alpha;PRG;c64.prg;GO", Code(-5)}},
    {"SYS without blank", "Alpha;PRG;c64.prg;SYS2061\n", {kColumn4, "menu.csv:2: refused: Alpha;PRG;c64.prg;SYS2061", Code(-5)}},
    {"empty fourth column", "Alpha;PRG;c64.prg;\n", {kColumn4, "menu.csv:2: refused: Alpha;PRG;c64.prg;", Code(-5)}},
    {"empty key", "{}x;PRG;c64.prg\n", {"error: missing key (len is 0) ...", "menu.csv:2: refused: {}x;PRG;c64.prg", Code(-9)}},
    {"no closing brace", "{Ax;PRG;c64.prg\n", {"error: missing key delimiter ...  {Ax", "menu.csv:2: refused: {Ax;PRG;c64.prg", Code(-9)}},
    {"unknown key name", "{xy}Name;PRG;c64.prg\n", {"error: no valid key: xy ...", "menu.csv:2: refused: {xy}Name;PRG;c64.prg", Code(-9)}},
    {"invalid key character", "{~}Name;PRG;c64.prg\n", {"error: no valid key: '~' ...", "menu.csv:2: refused: {~}Name;PRG;c64.prg", Code(-9)}},
    {"system-variable line",
     "=colBorder=6 colBack=0\n",
     {"error in CSV-file: parsing SYS Vars, missing tren char ':'.", "menu.csv:2: refused: =colBorder=6 colBack=0",
      Code(-2)}},
    {"system-variable line without its =", "=colBorder 6\n",
     {"error in CSV-file: parsing SYS Vars, missing assign char '='.", "menu.csv:2: refused: =colBorder 6", Code(-2)}},
    {"system-variable line without a value", "=colBorder=\n",
     {"error in CSV-file: parsing SYS Vars, value expected.", "menu.csv:2: refused: =colBorder=", Code(-2)}},
    {"system-variable line ending in a separator",
     "=colBorder=6;\n",
     {"error in CSV-file: parsing SYS Vars, unknown identifier.", "menu.csv:2: refused: =colBorder=6;", Code(-2)}},
    {"missing program file", "Alpha;PRG;nothere.prg\n", {"error accessing file: <nothere.prg>   (rc=-99)", "menu.csv:2: cannot open nothere.prg: No such file or directory", Code(-6)}},
    {"f1 with a type loads its file", "f1;PRG;nothere.prg\n",
     {"error accessing file: <nothere.prg>   (rc=-99)", "menu.csv:2: cannot open nothere.prg: No such file or directory", Code(-6)}},
    {"8K loading elsewhere than $8000", "Alpha;8K;low8k.prg\n",
     {"error: load address must be $8000: low8k.prg, load-address=1000", "menu.csv:2: refused: Alpha;8K;low8k.prg", Code(-5)}},
    {"16K loading elsewhere than $8000", "Alpha;16K;c64.prg\n",
     {"error: load address must be $8000: c64.prg, load-address=0801", "menu.csv:2: refused: Alpha;16K;c64.prg", Code(-5)}},
    {"32K needs a load address", "Alpha;32K;rom8k.bin\n",
     {"error: load address must be $8000 or $C000: rom8k.bin, load-address=0000", "menu.csv:2: refused: Alpha;32K;rom8k.bin", Code(-5)}},
    {"16K from an 8K CRT", "Alpha;16K;cart8k.crt\n", {"error: invalid filetype for cartridge: 'cart8k.crt'", "menu.csv:2: refused: Alpha;16K;cart8k.crt", Code(-5)}},
    {"8K from a 16K CRT", "Alpha;8K;cart16k.crt\n", {"error: invalid filetype for cartridge: 'cart16k.crt'", "menu.csv:2: refused: Alpha;8K;cart16k.crt", Code(-5)}},
    {"32K from a CRT", "Alpha;32K;cart16k.crt\n", {"error: invalid filetype for cartridge: 'cart16k.crt'", "menu.csv:2: refused: Alpha;32K;cart16k.crt", Code(-5)}},
    {"UltiMax from an 8K CRT", "Alpha;UltiMax;cart8k.crt\n",
     {"error: invalid filetype for cartridge: 'cart8k.crt'", "menu.csv:2: refused: Alpha;UltiMax;cart8k.crt", Code(-5)}},
    {"CRT type with a program file", "Alpha;CRT;c64.prg\n", {"error: invalid type in CSV file (filetype is CRT)", "menu.csv:2: refused: Alpha;CRT;c64.prg", Code(-5)}},
    {"ZQF type with a program file", "Alpha;ZQF;c64.prg\n", {"error: invalid type in CSV file (filetype is ZQF)", "menu.csv:2: refused: Alpha;ZQF;c64.prg", Code(-5)}},
    {"type from the file of a program file", "Alpha;---;c64.prg\n",
     {"error: filetype 'Unknown' only allowed for CRT and ZQF file type: c64.prg", "menu.csv:2: refused: Alpha;---;c64.prg", Code(-5)}},
    {"PRG from a CRT", "Alpha;PRG;cart8k.crt\n", {"error: invalid filetype for one-filer: 'cart8k.crt'", "menu.csv:2: refused: Alpha;PRG;cart8k.crt", Code(-5)}},
    {"BAS from a raw block", "Alpha;BAS;rom8k.bin\n", {"error: invalid filetype for one-filer: 'rom8k.bin'", "menu.csv:2: refused: Alpha;BAS;rom8k.bin", Code(-5)}},
    {"PRG loading at $2000", "Alpha;PRG;at2000.prg\n",
     {"error: type PRG need 0x0801, 0x10801 or 0x1c01 as load address: at2000.prg (load=2000)", "menu.csv:2: refused: Alpha;PRG;at2000.prg", Code(-5)}},
    {"PRG loading at $2000 on a C128", "Alpha;PRG;at2000.prg\n",
     {"error: type PRG need 0x0801, 0x10801 or 0x1c01 as load address: at2000.prg (load=2000)", "menu.csv:2: refused: Alpha;PRG;at2000.prg", Code(-5)}, kC128},
    {"BIN from a raw block", "Alpha;BIN;rom8k.bin\n", {"error: invalid filetype for binary file: rom8k.bin", "menu.csv:2: refused: Alpha;BIN;rom8k.bin", Code(-5)}},
    {"BLK with address from a CRT", "Alpha;BLK$C000;cart8k.crt\n",
     {"error: invalid filetype for file load: cart8k.crt", "menu.csv:2: refused: Alpha;BLK$C000;cart8k.crt", Code(-5)}},
    {"! with address from a CRT", "Alpha;!4096;cart8k.crt\n",
     {"error: invalid filetype for file load: cart8k.crt", "menu.csv:2: refused: Alpha;!4096;cart8k.crt", Code(-5)}},
    {"UltiMax block of 12K", "Alpha;UltiMax;u12k.bin\n", {kUltimaxSize + "u12k.bin   (size=3000)", "menu.csv:2: refused: Alpha;UltiMax;u12k.bin", Code(-5)}},
    {"UltiMax CRT of 12K", "Alpha;UltiMax;ulti12k.crt\n", {kUltimaxSize + "ulti12k.crt   (size=3000)", "menu.csv:2: refused: Alpha;UltiMax;ulti12k.crt", Code(-5)}},
    {"CRT type, Ultimax CRT of 12K", "Alpha;CRT;ulti12k.crt\n", {kUltimaxSize + "ulti12k.crt   (size=3000)", "menu.csv:2: refused: Alpha;CRT;ulti12k.crt", Code(-5)}},
    {"CRT without content", "Alpha;8K;empty8k.crt\n",
     {"error: no program content in file: empty8k.crt", "menu.csv:2: refused: Alpha;8K;empty8k.crt", Code(-5)}, {}, "\n?file content error, lenght < 3: 0\n"},
    // A device, a FIFO or a directory is no program file (a FIFO without a
    // writer would keep the build waiting).
    {"a device as the program file", "Alpha;PRG;/dev/zero\n",
     {"** not a regular file: /dev/zero", "error accessing file: </dev/zero>   (rc=-3)",
      "menu.csv:2: refused: Alpha;PRG;/dev/zero", Code(-6)}},
    {"a directory as the program file", "Alpha;PRG;.\n",
     {"** not a regular file: .", "error accessing file: <.>   (rc=-3)", "menu.csv:2: refused: Alpha;PRG;.", Code(-6)}},
    {"a fourth help line", "Alpha;PRG;c64.prg\n?1\n?2\n?3\n?4\n",
     {"error: the entry \"Alpha\" has more than 3 help lines; the menu shows 3", "menu.csv:6: refused: ?4", Code(-2)}},
    // Plain faults that would build a menu that does something else than
    // the description says.
    {"bare SYS", "Alpha;BIN;c64.prg;SYS\n",
     {"error: SYS needs an address from 1 to $FFFF: SYS", "menu.csv:2: refused: Alpha;BIN;c64.prg;SYS", Code(-5)}},
    {"SYS with a word for an address", "Alpha;BIN;c64.prg;SYS C000\n",
     {"error: SYS needs an address from 1 to $FFFF: SYS C000", "menu.csv:2: refused: Alpha;BIN;c64.prg;SYS C000",
      Code(-5)}},
    {"SYS beyond $FFFF", "Alpha;BIN;c64.prg;SYS128 $10000\n",
     {"error: SYS needs an address from 1 to $FFFF: SYS128 $10000",
      "menu.csv:2: refused: Alpha;BIN;c64.prg;SYS128 $10000", Code(-5)}},
    {"border colour beyond the C64's", "=colKeyA=3:colBorder=16\n",
     {"error: colour colBorder=16 is out of range: the C64's colours are 0 to 15",
      "menu.csv:2: refused: =colKeyA=3:colBorder=16", Code(-2)}},
    {"background colour beyond the C128's", "=colBack=99\n",
     {"error: colour colBack=99 is out of range: the C128's colours are 0 to 15", "menu.csv:2: refused: =colBack=99",
      Code(-2)},
     kC128},
    {"colour beyond the 264's", "=colBack=255\n=colHelp=256\n",
     {"error: colour colHelp=256 is out of range: the C16/Plus/4's colours are 0 to 255",
      "menu.csv:3: refused: =colHelp=256", Code(-2)},
     {"--c16", "-8"}},
    {"unknown control code", "!{white}Games\n!{whit}Tools\n",
     {"error: unknown control code {whit} in a text line", "menu.csv:3: refused: !{whit}Tools", Code(-2)}},
    {"a 264 program on a C64", "Alpha;PRG;264.prg\n",
     {"error: the C64 menu cannot start a program for the C16/Plus/4: Alpha", "menu.csv:2: refused: Alpha;PRG;264.prg",
      "error building menu block: -9"}},
    {"a C64 program on the 264", "Alpha;PRG;c64.prg\n",
     {"error: the C16/Plus/4 menu cannot start a program for the C64: Alpha", "menu.csv:2: refused: Alpha;PRG;c64.prg",
      "error building menu block: -9"},
     {"--c16", "-8"}},
    {"BASIC 7.0 on a C64", "Alpha;BAS7;c64.prg\n",
     {"error: the C64 menu cannot start a program for the C128: Alpha", "menu.csv:2: refused: Alpha;BAS7;c64.prg",
      "error building menu block: -9"}},
    {"a load mode the menu lacks", "Alpha;PRG;c64.prg;RAM\n",
     {"error: the ZQ-1 menu cannot start an entry of load mode 5: Alpha", "menu.csv:2: refused: Alpha;PRG;c64.prg;RAM",
      "error building menu block: -9"}},
    {"error after valid entries", "Alpha;PRG;c64.prg\n?help\nBeta;BAS7;c64.prg\nGamma;PRG\n", {kColumns, "menu.csv:5: refused: Gamma;PRG", Code(-2)}},
};

TEST(MenuDescription, RowAndEntryErrors) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    zqtest::RunResult r = RunMenu(kHeading + c.menu, c.options);
    // Compared whole, so a further message that the case does not list is a failure too.
    EXPECT_EQ(r.err, Lines(c.err));
    EXPECT_TRUE(Contains(r.out, c.outPart)) << r.out;
    // The exit code is 1 whatever the number in the text: -2, -4, -5, -6 and -9 appear in the
    // message only.
    EXPECT_EQ(r.exitCode, 1);
  }
}

// The report's warnings come with the build, on the error stream at every
// verbosity, each naming the menu row of its entry; the build still
// succeeds.
TEST(MenuDescription, BuildWarnings) {
  const struct {
    const char* name;
    std::string menu;
    std::vector<std::string> err;
  } cases[] = {
      {"the same hotkey twice", "{A}One;PRG;c64.prg\n{A}Two;PRG;c64.prg\n",
       {"menu.csv:3: warning: entry 1 \"Two\": hotkey A is also the key of entry 0 \"One\" on page 1"}},
      {"a text line longer than its slot", "!abcdefghijklmnopqrstuvwxy\n",
       {"menu.csv:2: warning: entry 0 \"abcdefghijklmnopqrstuvwxy\": text line of 25 characters is longer than its "
        "slot of 20; it is cut on screen"}},
      {"a block over the I/O area", "!Blocks\nIo;BLK$CF00;rom8k.bin\n",
       {"menu.csv:3: warning: entry 1 \"Io\": loads $CF00-$EEFF over the I/O area $D000-$DFFF"}},
      {"a block over the start-up RAM and the screen", "Low;BLK$0300;rom8k.bin\n",
       {"menu.csv:2: warning: entry 0 \"Low\": loads $0300-$22FF over the menu's start-up RAM $0334-$03FF",
        "menu.csv:2: warning: entry 0 \"Low\": loads $0300-$22FF over the screen $0400-$07E7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first element spells out its type because the type of the list is deduced from it; with
    // bare braces alone this would not compile. Both levels must give the same error stream, with
    // no warning repeated or added by -v.
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-v", "-v"}}) {
      zqtest::RunResult r = RunMenu(kHeading + c.menu, options);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.err, Lines(c.err));
    }
  }
}

TEST(MenuDescription, MissingMenuFile) {
  zqtest::TempDir dir;
  // RunMenu writes a menu.csv of its own, so the program is started directly here.
  zqtest::RunResult r = zqtest::RunBuilder({"-m", "absent.csv"}, dir.Path());
  // The last line reads "CSV-Parser error" and not "CSV-File Parser error", so it is written out
  // instead of taken from Code.
  EXPECT_EQ(r.err, Lines({"** file not found: absent.csv",
                          "absent.csv: cannot open the menu description: No such file or directory",
                          "CSV-Parser error: -3"}));
  EXPECT_EQ(r.exitCode, 1);
}


// Menus that pass validation and build; their traces and, at verbosity 5,
// the dump of the entries show what validation decided.
struct PassCase {
  const char* name;
  // The heading is included because the first row that is not empty is skipped whatever it holds:
  // in the first case two empty lines pass, the faulty {}Alpha row is taken as the heading, and
  // the list stays empty without an error.
  std::string menu;  // the whole file
  std::vector<std::string> options;
  std::string errPart;                // expected on the error stream ("" for none)
  // Each part is searched from the beginning of the text, so the order of the parts is not
  // checked.
  std::vector<std::string> outParts;  // each expected on standard output
  std::string errAbsent = "";         // not expected on the error stream
};

const std::vector<std::string> kV5 = {"-v", "-v", "-v", "-v", "-v"};

// The lines of the entry dump from the load address to the entry name.
std::string Entry(const char* load, const char* start, const std::string& name) {
  // One text, so the three lines must follow each other in the dump. Addresses are four hex
  // digits: SYS 2061 and sys $080d both show as start address 080D, and !4096 as load address
  // 1000. The entries without SYS show 0000 as their start, and the name keeps its key in braces.
  return Lines({std::string("Load address:    ") + load, std::string("Start address:   ") + start,
                "Menu entryname:  " + name});
}

// The limit of 17 characters leaves the key out: {G}Gamma Delta Epsilon is cut to Gamma Delta
// Epsil, 5 + 1 + 5 + 1 + 5. romC000.prg names $C000, yet its 32K entry is shown at $8000; the
// buffer size of 4000 is its 0x4000 bytes of content. A comment or an F1 row does not end an
// entry, so ?second after F1 is still accepted as a help line of Alpha. With --- the mode comes
// from the CRT or ZQF file itself.
const PassCase kPasses[] = {
    {"the heading is ignored whatever it holds", "\n\n{}Alpha;PRGX;nothere.prg;GO\n", kV5, "",
     {"==== Dump of File Property List ====\nlist count:      0\n"}},
    {"a system-variable line as heading", "=nonsense\nAlpha;PRG;c64.prg\n", kV5, "",
     {"list count:      1\n", Entry("0801", "0000", "Alpha")}},
    {"start and load addresses",
     kHeading + "{A}Alpha;PRG;c64.prg;SYS 2061\n{b}Beta;|prg;c64.prg;sys $080d\n{AL}Gamma;BLK$C000;rom8k.bin\n"
                "Delta;!4096;rom8k.bin;READY\nEpsilon;8K;rom8k.bin;ROM\n",
     kV5, "",
     {Entry("0801", "080D", "{A}Alpha"), Entry("0801", "080D", "{b}Beta"), Entry("C000", "0000", "{AL}Gamma"),
      Entry("1000", "0000", "Delta"), Entry("8000", "0000", "Epsilon")}},
    // ROM entries from PRG files load at $8000 and leave the two address
    // bytes out of the content.
    {"ROM entries from PRG files", kHeading + "Alpha;16K;rom16k.prg\nBeta;32K;romC000.prg\n", kV5, "",
     {Entry("8000", "0000", "Alpha") + "Buffer size:     4000\n", Entry("8000", "0000", "Beta") + "Buffer size:     4000\n"}},
    {"names cut to 17 characters", kHeading + "{G}Gamma Delta Epsilon;PRG;c64.prg\nAbcdefghijklmnopqrst;PRG;c64.prg\n",
     kV5, "", {"Menu entryname:  {G}Gamma Delta Epsil\n", "Menu entryname:  Abcdefghijklmnopq\n"}},
    {"help lines at verbosity 3",
     kHeading + "Alpha;PRG;c64.prg\n# comment\n?first help\nF1;---;x\n?second\n",
     {"-v", "-v", "-v"}, "### -- HELP line: first help\n### -- HELP line: second\n", {}},
    {"text line at verbosity 5", kHeading + "!{clear}Hello\n", kV5, "### -- TEXT line: {clear}Hello\n",
     {"list count:      1\n"}},
    {"CRT mode at verbosity 4", kHeading + "Alpha;CRT;cart16k.crt\nBeta;---;ulti8k.crt\n", {"-v", "-v", "-v", "-v"},
     "", {"\nCSV file type: 16KB\n", "\nCSV file type: Ultimax\n"}},
    {"ZQF mode at verbosity 4", kHeading + "Alpha;ZQF;off.zqf\n-;---;rom8k.zqf\n", {"-v", "-v", "-v", "-v"}, "",
     {"\nZQF file type: OFF\n", "\nZQF file type: 8KB\n"}},
    {"C128 build", kHeading + "Alpha;PRG;c64.prg\nBeta;PRG;c128.prg\nGamma;BAS7;c64.prg;RESET128\n", kC128, "", {}},
};

TEST(MenuDescription, ValidMenus) {
  for (const PassCase& c : kPasses) {
    SCOPED_TRACE(c.name);
    zqtest::RunResult r = RunMenu(c.menu, c.options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The label without a number, so any code of the parser fails the case.
    EXPECT_FALSE(Contains(r.err, "CSV-File Parser error")) << r.err;
    EXPECT_TRUE(Contains(r.err, c.errPart)) << r.err;  // "" is in every text
    for (const std::string& part : c.outParts) EXPECT_TRUE(Contains(r.out, part)) << r.out;
    if (!c.errAbsent.empty()) {
      EXPECT_FALSE(Contains(r.err, c.errAbsent)) << r.err;
    }
  }
}

// A refused row is printed field by field at level 3 but not at level 2, and the error stream
// stays the same apart from that.
TEST(MenuDescription, RowDumpAfterRowErrorAtVerbosity3) {
  const std::string menu = kHeading + "Alpha;PRG;c64.prg\nGame;PRG\n";
  zqtest::RunResult quiet = RunMenu(menu, {"-v", "-v"});
  EXPECT_FALSE(Contains(quiet.out, "count of fields:"));

  zqtest::RunResult r = RunMenu(menu, {"-v", "-v", "-v"});
  EXPECT_EQ(r.err, Lines({kColumns, "menu.csv:3: refused: Game;PRG", Code(-2)}));
  // The address of a node may change from run to run, so the dump can only be compared once it is
  // masked.
  const std::string out = MaskAddresses(r.out);
  // The dump shows the reason for the refusal: two fields where three or four are needed.
  EXPECT_TRUE(Contains(out, Lines({"---------------------", "Node:            *", "count of fields: 2", "[00] = <Game>",
                                   "[01] = <PRG>"})))
      << r.out;
  // The dump of the whole list does not come at this level; the test for verbosity 5 below expects
  // it.
  EXPECT_FALSE(Contains(out, "==== Dump of CSV List ===="));

  // This row is well formed and fails later, when its file is opened; it is dumped all the same,
  // with its four fields.
  zqtest::RunResult missing = RunMenu(kHeading + "Alpha;PRG;nothere.prg;RUN\n", {"-v", "-v", "-v"});
  EXPECT_TRUE(Contains(MaskAddresses(missing.out),
                       Lines({"Node:            *", "count of fields: 4", "[00] = <Alpha>", "[01] = <PRG>",
                              "[02] = <nothere.prg>", "[03] = <RUN>"})))
      << missing.out;
}

TEST(MenuDescription, ListDumpAfterValidationErrorAtVerbosity5) {
  // The quoted first field holds blanks and a separator and still counts as one, so the row has
  // two columns. The refusal repeats the row as written, quotes included, while the dump shows the
  // field without the quotes but with its blanks kept.
  zqtest::RunResult r =
      RunMenu(kHeading + "Alpha;PRG;c64.prg\n\"  Game ; x\";PRG\n", {"-v", "-v", "-v", "-v", "-v"});
  // Contained, not equal: at this level traces can go to the error stream too, as the text line
  // case in kPasses shows.
  EXPECT_TRUE(Contains(r.err, Lines({kColumns, "menu.csv:3: refused: \"  Game ; x\";PRG", Code(-2)}))) << r.err;
  const std::string row = Lines({"---------------------", "Node:            *"});
  // The heading counts as a row here: with Alpha and the refused row that makes three. The column
  // count of 4 is the width of the heading, the widest row; the other two have 3 and 2 fields.
  const std::string listDump =
      Lines({"==== Dump of CSV List ====", "count of rows:   3", "count of cols:   4", "list status:     1",
             "list count:      3"}) +
      row + Lines({"count of fields: 4", "[00] = <Name>", "[01] = <Type>", "[02] = <File>", "[03] = <Start>"}) +
      row + Lines({"count of fields: 3", "[00] = <Alpha>", "[01] = <PRG>", "[02] = <c64.prg>"}) +
      row + Lines({"count of fields: 2", "[00] = <  Game ; x>", "[01] = <PRG>"});
  const std::string out = MaskAddresses(r.out);
  // The list dump is the last thing printed.
  ASSERT_GE(out.size(), listDump.size()) << r.out;
  // The subtraction relies on the size check above: with a shorter output it would wrap around and
  // substr would throw instead of reporting a difference.
  EXPECT_EQ(out.substr(out.size() - listDump.size()), listDump) << r.out;
}

}  // namespace
