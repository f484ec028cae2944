#include "driver/cli.h"

#include <iterator>

#include "cli/command_line.h"
#include "core/number.h"
#include "core/verbosity.h"
#include "carts/cart_types.h"
#include "image_format/menu_layout.h"
#include "menu/control_codes.h"
#include "menu/palette.h"
#include "tools/file_tool.h"
#include "tools/image_dumper.h"

namespace zq {
namespace {

constexpr const char* kVersion = "1.16";
// The first %s is a prefix: empty for --version, "==== " for the start banner, which then closes
// the line with "====".
constexpr const char* kVersionFormat = "%sZQ-Builder v%s ";

// Values of the options that have no short form.
enum LongOnly : int { kOptU36 = 0x100, kOptFunctionRom, kOptC16, kOptC64, kOptC128 };

// In this order: getopt_long's prefix matching depends on it. The help text
// is the builder's own (kUsage); -H is accepted by the short options and
// then refused as unknown.
constexpr CliOption kOptions[] = {
    {.id = 'e', .longName = "dump2", .shortName = 'e'},
    {.id = 'd', .longName = "dump", .shortName = 'd'},
    {.id = 'D', .longName = "dumpDir", .shortName = 'D', .value = "path"},
    {.id = 'f', .longName = "file-info", .shortName = 'f', .value = "file"},
    {.id = 'F', .longName = "file-dump", .shortName = 'F', .value = "file"},
    {.id = 'h', .longName = "help", .shortName = 'h'},
    {.id = 'V', .longName = "version", .shortName = 'V'},
    {.id = 'v', .longName = "verbose", .shortName = 'v'},
    {.id = 'm', .longName = "menu-csv", .shortName = 'm', .value = "file"},
    {.id = 'i', .longName = "image-file", .shortName = 'i', .value = "file"},
    {.id = 'c', .longName = "crt-file", .shortName = 'c', .value = "file"},
    {.id = '1', .longName = "ZQ1", .shortName = '1'},
    {.id = '2', .longName = "ZQ2", .shortName = '2'},
    {.id = '5', .longName = "ZQ1.5", .shortName = '5'},
    {.id = '6', .longName = "UP64", .shortName = '6'},
    {.id = '7', .longName = "H64", .shortName = '7'},
    {.id = '8', .longName = "MD", .shortName = '8'},
    {.id = '9', .longName = "EF", .shortName = '9'},
    {.id = '0', .longName = "MegaBit", .shortName = '0'},
    {.id = kOptU36, .longName = "U36"},
    {.id = kOptFunctionRom, .longName = "F-ROM"},
    {.id = 's', .longName = "rom-size", .shortName = 's', .value = "n"},
    {.id = 'R', .longName = "revision", .shortName = 'R', .value = "n"},
    {.id = kOptC16, .longName = "c16"},
    {.id = kOptC64, .longName = "c64"},
    {.id = kOptC128, .longName = "c128"},
    {.id = '!', .longName = "palette", .shortName = '!', .value = "digits"},
    {.id = 'H', .shortName = 'H', .value = "x"},
};

constexpr CliProgram kProgram = {.name = "zq-builder", .options = kOptions, .standardOptions = false};

// The option that selects a cartridge type, and the type.
struct CartOption {
  // The value getopt_long returns: the short letter, or a LongOnly number, which starts at 0x100
  // so that it cannot meet a letter.
  int option;
  int32_t cartType;
};
constexpr CartOption kCartOptions[] = {
    {'1', kCartZq1},       {'2', kCartZq2},        {'5', kCartZq15},       {'6', kCartUniProm64},
    {'7', kCartHucky64},   {'8', kCartMagicDesk},  {'9', kCartEasyFlash},  {'0', kCartMegaBit128},
    {kOptU36, kCartFRom128},
};

// The option that selects a computer, and the computer.
struct ComputerOption {
  int option;
  int32_t computer;
};
constexpr ComputerOption kComputerOptions[] = {
    {kOptC16, kSystem264}, {kOptC64, kSystemC64}, {kOptC128, kSystemC128}};

// The function ROM of each computer that has one.
struct FunctionRom {
  int32_t computer;
  int32_t cartType;
};
constexpr FunctionRom kFunctionRoms[] = {{kSystemC128, kCartFRom128}, {kSystem264, kCartFRom264}};

constexpr const char* kUsage[] = {
    "Usage: ZQ-Builder v1.16 [OPTION]...[OPTION]",
    "Creates an Image File for use with ZQ1 or ZQ2 cartridge",
    "",
    "Options:",
    "  -h, --help             display this help and exit",
    "  -V, --version          display version information and exit",
    "  -v, --verbose          control verbosity (repeatedly, up to 3 times)",
    "",
    "  -1, --ZQ1              create image for ZQ-1 (default)",
    "  -2, --ZQ2              create image for ZQ-2",
    "  -5, --ZQ1.5            create image for ZQ-1.5",
    "  -7, --H64              create image for Hucky-64",
    "  -8, --MD               create image for Magic-Desk",
    "  -9, --EF               create image for EasyFlash",
    "  -0, --MegaBit          create image for MegaBit 128",
    "      --U36              create image for internal c128 ROM",
    "      --F-ROM            create image for function ROM (c128, C16)",
    "",
    "      --c16              computer hardware c16    (264)",
    "      --plus4            computer hardware Plus/4 (264)",
    "      --c64              computer hardware c64",
    "      --c128             computer hardware c128",
    "  -s, --rom-size         ROM size in KB or in bytes",
    "",
    "  -m, --menu-csv         name of the input file  (default is menu.csv)",
    "  -i, --image-file       name of the output file (default is menu.bin)",
    "  -c, --crt-file         name of the output file (default is menu.crt)",
    "",
    "  -d, --dump             dump ZQ Image file (filename numbered)",
    "  -e, --dump2            dump ZQ Image file (filename entry name)",
    "  -D, --dumpDir          dump destination path ",
    "",
    "  -f, --file-info        display file info (ZQF,CRT,P00,Imagefile)",
    "  -F, --file-dump        dump ZQF file (ZQF --> CRT,BIN or P00,PRG)",
    "",
    "  -!, --palette x-24-x   color palette, 9 colors (18 x-digits)",
    "",
    "  -R, --revision   rrr   hardware revision",
};

// The option values while the options are read.
struct Options {
  int32_t computer = kSystemC64;
  int32_t cartType = kCartZq1;
  bool functionRom = false;
  std::optional<std::string> romSize;
  int32_t revision = 0;
  std::optional<std::string> menu, image, crt, dumpDir, palette;
  int fileToolMode = 0;  // 1 info, 2 convert
  std::string fileToolName;
  int dumpMode = 0;  // 1 numbered, 2 named after the entries
};

// The -1 for a foreign character lets ParsePalette test both halves of a pair with a sign check.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Ends the program after the Try line and the encoder self-test.
int UnknownOptionPath(const char* program, int code, int& exitCode) {
  Err(0, "Try `%s' --help for more information.\n", program);
  // The self-test is silent when it returns 0, and its result does not change the exit code.
  if (int rc = TestCtrlCharEncoder(); rc != 0) Out(0, "function test: TestCtrlCharEncoder() :: rc=%d\n", rc);
  exitCode = code;
  return kCliEnd;
}

// Works for both option tables because their rows each have a field named option. Null means that
// the option is not in this table, and the parse loop goes on to the next one.
template <typename Row, size_t N>
const Row* FindOption(const Row (&table)[N], int option) {
  for (const Row& row : table)
    if (row.option == option) return &row;
  return nullptr;
}

// Lets the caller set the exit code and return kCliEnd in a single statement.
int End(int code, int& exitCode) {
  exitCode = code;
  return kCliEnd;
}

// The inspection tools end the program: 0 when they succeeded, else 1.
int RunFileTool(const Options& options) {
  return FileTool(options.fileToolName, options.dumpDir, options.fileToolMode) == 0 ? 0 : 1;
}

// The -s value: a number and nothing else. Null after the message.
std::optional<long> RomSizeOption(const std::string& text) {
  const ParsedNumber n = ParseNumber(text);
  bool whole = n.consumed > 0;
  for (size_t i = n.consumed; whole && i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) > 0x20) whole = false;
  if (!whole || n.value <= 0) {
    Err(0, "error: ROM size '%s' is not a positive number (-s)\n", text.c_str());
    return std::nullopt;
  }
  if (n.wrapped) {
    Err(0, "error: ROM size '%s' is more than any cartridge can use (-s)\n", text.c_str());
    return std::nullopt;
  }
  return n.value;
}

// The image can use whole banks of the type `row` only: a size that is
// none is refused. A type whose files carry every bank (no limit of their
// own) can use no more banks than an entry record names: the banks beyond
// would be filler no entry reaches, in files larger than any image the
// tools read. 0, or 1 after the message.
// The bank count of a build is 16 bits and the ROM size 32: a larger size
// is refused too, rather than wrapped into another.
int CheckRomSize(uint64_t bytes, const CartTypeInfo& row) {
  if (bytes == 0 || row.bankSizeP == 0) return 0;
  const auto shown = static_cast<unsigned long long>(bytes);
  if (bytes % row.bankSizeP != 0) {
    Err(0, "error: a ROM size of %llu bytes is not a whole number of the %s's %uK banks (-s)\n", shown,
        row.longName, static_cast<unsigned>(row.bankSizeP / 1024));
    return 1;
  }
  uint64_t maxBanks = row.files.maxBanks != 0 ? UINT16_MAX : entry_record::kMaxBanks;
  if (maxBanks * row.bankSizeP > UINT32_MAX) maxBanks = UINT32_MAX / row.bankSizeP;
  if (bytes / row.bankSizeP <= maxBanks) return 0;
  Err(0, "error: a ROM size of %llu bytes is more than the %s can use: %lluK at most (-s)\n", shown, row.longName,
      static_cast<unsigned long long>(maxBanks * row.bankSizeP / 1024));
  return 1;
}

// A revision the hardware of the type `row` does not have is refused. 0, or
// 1 after the message.
int CheckRevision(int32_t revision, const CartTypeInfo& row) {
  if (CartTypeHasRevision(row, revision)) return 0;
  if (CartTypeHasRevision(row, 1))
    Err(0, "error: the %s has no hardware revision %d; it has 0 and 1 (-R)\n", row.longName, revision);
  else
    Err(0, "error: the %s has no hardware revision %d; it has 0 only (-R)\n", row.longName, revision);
  return 1;
}

int RunImageDump(const std::string& imageFile, const Options& options) {
  return ImageDump(imageFile, options.dumpDir, options.dumpMode) == 0 ? 0 : 1;
}

}  // namespace

// Looks for the dot only behind the last slash. For "dir.d/menu" the component starts at 6 and the
// last dot is at 3, so there is no extension; for "a/b.csv" the start is 2 and the result 3. A dot
// at the start itself, as in ".csv", does not count either.
size_t ExtensionDot(std::string_view name) {
  size_t start = name.rfind('/');
  start = start == std::string_view::npos ? 0 : start + 1;
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot <= start) return std::string_view::npos;
  return dot;
}

FileNames DeriveFileNames(const std::optional<std::string>& menu, const std::optional<std::string>& image,
                          const std::optional<std::string>& crt) {
  FileNames names;
  std::string base = "menu";
  names.csv = "menu.csv";
  if (menu) {
    names.csv = *menu;
    size_t dot = ExtensionDot(names.csv);
    if (dot == std::string::npos) {
      base = names.csv;
      names.csv += ".csv";
    } else {
      base = names.csv.substr(0, dot);
    }
  }
  // The base keeps its path: "games/set.txt" leads to "games/set.bin" and "games/set.crt". An
  // output name that was given is used as typed, without adding an extension.
  names.image = image ? *image : base + ".bin";
  names.crt = crt ? *crt : base + ".crt";
  return names;
}

// The length is checked first, so the index 2 * i + 1 stays inside the text. The pair "1F" becomes
// 1 * 16 + 15 = 31. After -2 the entries before the bad pair have already been written to out, so
// callers must not use it then.
int ParsePalette(std::string_view text, std::array<uint8_t, 9>& out) {
  if (text.size() != 2 * out.size()) return -1;
  for (size_t i = 0; i < out.size(); ++i) {
    int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return -2;
    out[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return 0;
}

uint64_t RomSizeBytes(std::optional<long> option) {
  if (!option) return 0;
  const auto value = static_cast<uint64_t>(*option);
  return *option < 8192 ? value * 1024u : value;
}

// Works in three steps whose order matters: the function ROM replaces the cartridge type, the type
// may then force the computer, and the computer at last picks its variant of the type. Both
// arguments are read and written, and after a failure they may already be partly changed.
int ResolveComputer(int32_t& computer, int32_t& cartType, bool functionRom) {
  if (functionRom) {
    const FunctionRom* rom = nullptr;
    for (const FunctionRom& row : kFunctionRoms)
      if (row.computer == computer) rom = &row;
    // The C64 has no row in kFunctionRoms and ends here.
    if (!rom) {
      Err(0, "error: function ROM only supported for c128 and Plus/4.\n");
      return -1;
    }
    cartType = rom->cartType;
  }
  // Looked up after --F-ROM has replaced the type. The row stays that of the requested type even
  // when cartType is overwritten below.
  const CartTypeInfo& rule = CartTypeRules(cartType);
  // Has to come before the tests of the computer, so that such a type also goes through the C128
  // variant when another computer was chosen.
  if (rule.selectsC128) computer = kSystemC128;
  if (computer == kSystemC128) {
    // A variant of 0 means that the type does not exist on this computer.
    if (rule.onC128 == 0) {
      Err(0, "error: c128 only supports ZQ-2, MagicDesk-128, MegaBit-128 and ZQ36 ...\n");
      return -2;
    }
    cartType = rule.onC128;
  } else if (computer == kSystem264) {
    if (rule.on264 == 0) {
      Err(0, "error: c16 only supports MagicDesk-264 ...\n");
      return -3;
    }
    cartType = rule.on264;
  }
  // Called last because the computer may have changed above.
  ColourDefaults(computer);
  return 0;
}

int ParseCommandLine(BuildSettings& settings, BuildCart& cart, int argc, char** argv, int& exitCode) {
  exitCode = 0;
  const char* program = argc > 0 && argv[0] ? argv[0] : "zq-builder";
  if (argc < 2) return UnknownOptionPath(program, 0, exitCode);

  Options options;
  CliParser cli;
  CliBegin(cli, kProgram, argc, argv);  // getopt_long reports unknown options and missing values
  for (;;) {
    const int option = CliNext(cli);
    if (option == kCliDone) break;
    const char* optarg = cli.value;
    if (const CartOption* row = FindOption(kCartOptions, option)) {
      options.cartType = row->cartType;
      continue;
    }
    if (const ComputerOption* row = FindOption(kComputerOptions, option)) {
      options.computer = row->computer;
      continue;
    }
    switch (option) {
      case 'h':
        for (const char* line : kUsage) Out(0, "%s\n", line);
        return End(0, exitCode);
      case 'V':
        Out(0, kVersionFormat, "", kVersion);
        Out(0, "\n");
        return End(0, exitCode);
      case 'v': RaiseVerbosity(); break;
      case kOptFunctionRom: options.functionRom = true; break;
      case 's': options.romSize = optarg; break;
      case 'R': options.revision = static_cast<int32_t>(NumberValue(optarg)); break;
      case 'm': options.menu = optarg; break;
      case 'i': options.image = optarg; break;
      case 'c': options.crt = optarg; break;
      case 'd': options.dumpMode = 1; break;
      case 'e': options.dumpMode = 2; break;
      case 'D': options.dumpDir = optarg; break;
      case 'f':
        options.fileToolMode = 1;
        options.fileToolName = optarg;
        break;
      case 'F':
        options.fileToolMode = 2;
        options.fileToolName = optarg;
        break;
      case '!': options.palette = optarg; break;
      default:  // an unknown option, a missing value (kCliUnknown) or -H
        return UnknownOptionPath(program, 1, exitCode);
    }
  }

  // Words that are not options are ignored, but said so: a menu
  // description given without -m would be silently replaced by menu.csv.
  for (const std::string& word : CliOperands(cli))
    Err(0, "warning: '%s' is not an option and is ignored; the menu description is given with -m\n", word.c_str());

  if (options.fileToolMode != 0) return End(RunFileTool(options), exitCode);

  std::array<uint8_t, 9> palette{};
  if (options.palette) {
    int rc = ParsePalette(*options.palette, palette);
    if (rc == -1) Err(0, "error: color palette must have 18 hex digits.\n");
    if (rc == -2) Err(0, "error: color palette must have 24 hex digits.\n");
    if (rc != 0) return End(1, exitCode);
  }

  int32_t computer = options.computer, cartType = options.cartType;
  if (ResolveComputer(computer, cartType, options.functionRom) != 0) return End(1, exitCode);
  std::optional<long> romSize;
  if (options.romSize) {
    romSize = RomSizeOption(*options.romSize);
    if (!romSize) return End(1, exitCode);
  }
  // The type is final here: its row is resolved once, for the checks and
  // for every phase of the build.
  const uint64_t romBytes = RomSizeBytes(romSize);
  BuildCart chosen = BuildCartOf(cartType, static_cast<uint32_t>(romBytes));
  if (CheckRomSize(romBytes, *chosen.row) != 0 || CheckRevision(options.revision, *chosen.row) != 0)
    return End(1, exitCode);
  if (options.palette) SetPaletteColours(palette);

  FileNames names = DeriveFileNames(options.menu, options.image, options.crt);
  settings.systemType = computer;
  settings.csvFileName = names.csv;
  settings.imageFileName = names.image;
  settings.crtFileName = names.crt;
  settings.cartType = cartType;
  settings.revision = options.revision;
  settings.romSizeSet = static_cast<uint32_t>(romBytes);
  cart = chosen;

  Out(0, kVersionFormat, "==== ", kVersion);
  Out(0, "====\n");

  if (options.dumpMode != 0) return End(RunImageDump(settings.imageFileName, options), exitCode);
  return 0;
}

}  // namespace zq
