// zq-report: the real executables on real files. Menus are built with
// zq-builder in a temporary directory; what the report says is compared
// with values worked out from the menu description and the layout rules
// (loader, page header, records, program placement), and the table and the
// bank map are compared with the JSON document.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using nlohmann::json;
using zqtest::Bytes;
using zqtest::Prg;
using zqtest::ReadFile;
using zqtest::RunResult;
using zqtest::TempDir;
using zqtest::WriteFile;
using zqtest::WriteText;

constexpr uint32_t k16K = 0x4000;
const std::vector<uint8_t> kCbm80 = {0x09, 0x80, 0x09, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30};

RunResult Report(const std::vector<std::string>& args, const TempDir& dir) {
  return zqtest::RunProgram(zqtest::ReportPath(), args, dir.Path());
}

void Build(const TempDir& dir, const std::vector<std::string>& args) {
  RunResult r = zqtest::RunBuilder(args, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
}

json ReportJson(const TempDir& dir, const std::string& image) {
  RunResult r = Report({image, "--json"}, dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return json::parse(r.out);
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed + i * 7);
  return out;
}

// A cartridge ROM: the CBM80 start header or not, then zeros.
std::vector<uint8_t> Rom(size_t size, bool signature) {
  std::vector<uint8_t> rom(size, 0);
  if (signature) std::copy(kCbm80.begin(), kCbm80.end(), rom.begin());
  return rom;
}

// A C64 CRT file made byte by byte: the 64-byte header (EXROM 0, GAME 1: an
// 8K cartridge) and one CHIP packet at $8000 holding `rom`.
std::vector<uint8_t> Crt8K(const std::vector<uint8_t>& rom) {
  std::vector<uint8_t> f = Bytes("C64 CARTRIDGE   ");
  const std::vector<uint8_t> rest = {0, 0, 0, 0x40, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  f.insert(f.end(), rest.begin(), rest.end());
  f.resize(64, 0);
  const uint32_t packet = static_cast<uint32_t>(rom.size()) + 16;
  const std::vector<uint8_t> chip = {'C', 'H', 'I', 'P', 0, 0, static_cast<uint8_t>(packet >> 8),
                                     static_cast<uint8_t>(packet), 0, 0, 0, 0, 0x80, 0,
                                     static_cast<uint8_t>(rom.size() >> 8), static_cast<uint8_t>(rom.size())};
  f.insert(f.end(), chip.begin(), chip.end());
  f.insert(f.end(), rom.begin(), rom.end());
  return f;
}

// The builder's character conversion of names and help lines; control
// codes stay.
size_t PetsciiLength(const std::string& text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {  // a control-code name is one byte
      i = text.find('}', i);
      ++n;
      continue;
    }
    ++n;
  }
  return n;
}

std::string AssetPath(const std::string& room, const std::string& name) {
  return zqtest::SourceDir() + "/image/assets/" + room + "/" + name + ".prg";
}
// What an embedded program puts into the image: its file without the load
// address.
uint32_t AssetSize(const std::string& room, const std::string& name) {
  return static_cast<uint32_t>(ReadFile(AssetPath(room, name)).size() - 2);
}

// ---------------------------------------------------------------------------
// A menu of every entry kind on the default ZQ-1 (16K banks, C64).

enum Mode { k8KB, k16KB, kUltimax, kOff };
const char* const kModeNames[] = {"8KB", "16KB", "Ultimax", "OFF"};
const uint8_t kModeLines[] = {0x40, 0x00, 0x80, 0xC0};  // config bits 7-6

struct Kind {
  std::string row;   // the menu description row
  std::string name;  // as the report shows it
  std::vector<std::string> help;
  std::string hotkey;
  uint32_t size = 0;  // bytes in the image; 0 for a text line
  uint16_t load = 0;
  uint8_t start = 0;  // 1 RESET, 2 RUN, 3 SYS, 4 start BASIC
  uint16_t startAddr = 0;
  uint8_t loadType = 0;  // 1 C64 RAM, 2 ZQ RAM, 3 ZQ ROM
  Mode mode = kOff;
  bool cbm80 = false;
};

const std::vector<Kind>& EveryKind() {
  static const std::vector<Kind> kinds = {
      {"!{white}Every kind", "{white}Every kind", {}, "", 0, 0, 0, 0, 0, kOff, false},
      {"{A}Basic;BAS;basic.prg;RUN", "Basic", {"help one", "help two"}, "A", 300, 0x0801, 2, 0, 1, kOff, false},
      {"Basic2;BAS2;bas2.prg;RUN", "Basic2", {}, "B", 50, 0x0801, 2, 0, 1, kOff, false},
      {"Prg;PRG;prog.prg;RUN", "Prg", {}, "C", 200, 0x0801, 2, 0, 1, kOff, false},
      {"Bin;BIN;bin.prg;SYS $2010", "Bin", {}, "D", 1000, 0x2000, 3, 0x2010, 1, kOff, false},
      {"Block;BLK$3000;blk.bin;SYS $3000", "Block", {}, "E", 256, 0x3000, 3, 0x3000, 1, kOff, false},
      {"Cart8;8K;cart8.bin", "Cart8", {}, "F", 0x2000, 0x8000, 1, 0, 2, k8KB, true},
      {"Rom8;8K;cart8.bin;ROM", "Rom8", {}, "G", 0x2000, 0x8000, 1, 0, 3, k8KB, true},
      {"Cart16;16K;cart16.bin;ROM", "Cart16", {}, "H", 0x4000, 0x8000, 1, 0, 3, k16KB, true},
      {"Cart32;32K;cart32.prg", "Cart32", {}, "I", 0x8000, 0x8000, 4, 0, 1, kOff, false},
      // 4K of Ultimax ROM, stored as 8K.
      {"Ulti;UltiMax;ulti.bin;ROM", "Ulti", {}, "J", 0x2000, 0x8000, 1, 0, 3, kUltimax, false},
      {"Crt;CRT;game.crt", "Crt", {}, "K", 0x2000, 0x8000, 1, 0, 2, k8KB, true},
      // The ZQF file dumped from a menu holding the BAS2 entry alone.
      {"Zqf;ZQF;first_00.zqf", "Zqf", {}, "L", 50, 0x0801, 2, 0, 1, kOff, false},
  };
  return kinds;
}

// Writes the program files of EveryKind() and builds it as menu.bin and
// menu.crt.
void BuildEveryKind(const TempDir& dir) {
  WriteFile(dir.File("basic.prg"), Prg(0x0801, Pattern(300, 1)));
  WriteFile(dir.File("bas2.prg"), Prg(0x0801, Pattern(50, 2)));
  WriteFile(dir.File("prog.prg"), Prg(0x0801, Pattern(200, 3)));
  WriteFile(dir.File("bin.prg"), Prg(0x2000, Pattern(1000, 4)));
  WriteFile(dir.File("blk.bin"), Pattern(256, 5));
  WriteFile(dir.File("cart8.bin"), Rom(0x2000, true));
  WriteFile(dir.File("cart16.bin"), Rom(0x4000, true));
  WriteFile(dir.File("cart32.prg"), Prg(0x8000, Rom(0x8000, true)));
  WriteFile(dir.File("ulti.bin"), Pattern(0x1000, 6));
  WriteFile(dir.File("game.crt"), Crt8K(Rom(0x2000, true)));
  WriteText(dir.File("first.csv"), "name;type;file;start\nBasic2;BAS2;bas2.prg;RUN\n");
  Build(dir, {"-m", "first.csv"});
  Build(dir, {"-d", "-i", "first.bin", "-D", "."});

  std::string menu = "name;type;file;start\n";
  for (const Kind& k : EveryKind()) {
    menu += k.row + "\n";
    for (const std::string& h : k.help) menu += "?" + h + "\n";
  }
  menu += "F1;---;-\n";
  WriteText(dir.File("menu.csv"), menu);
  Build(dir, {"-m", "menu.csv"});
}

struct Expected {
  uint32_t recordOffset = 0;
  uint32_t recordSize = 0;
  uint32_t imageOffset = 0;
};

struct Layout {
  uint32_t loader = 0;
  uint32_t menu = 0;  // menu block size
  uint32_t browserOffset = 0;
  uint32_t browser = 0;
  std::vector<Expected> entries;
};

// The layout rules of ZQ-1: loader at 0, the page (header, browser record,
// records, closing byte) behind it, the browser behind the page, then the
// programs in list order; a ZQ ROM program starts at a 16K boundary, an
// Ultimax ZQ ROM program of up to 8K in the upper half of a bank.
Layout EveryKindLayout() {
  Layout l;
  l.loader = AssetSize("loaders", "loader_zq1");
  l.browser = AssetSize("browsers", "browser_c64_large");
  const uint32_t header = 67, browserRecord = 22;
  uint32_t record = l.loader + header + browserRecord;
  for (const Kind& k : EveryKind()) {
    Expected e;
    e.recordOffset = record;
    e.recordSize = 22 + static_cast<uint32_t>(PetsciiLength(k.name));
    for (const std::string& h : k.help) e.recordSize += static_cast<uint32_t>(h.size());
    record += e.recordSize;
    l.entries.push_back(e);
  }
  l.menu = record + 1 - l.loader;
  l.browserOffset = l.loader + l.menu;
  uint32_t p = l.browserOffset + l.browser;
  for (size_t i = 0; i < EveryKind().size(); ++i) {
    const Kind& k = EveryKind()[i];
    if (k.size == 0) continue;
    const uint32_t lo = p % k16K, base = p - lo;
    if (k.loadType == 3 && k.mode == kUltimax)
      p = lo < 0x2000 ? base + 0x2000 : lo == 0x2000 ? p : base + 0x6000;
    else if (k.loadType == 3 && lo != 0)
      p = base + k16K;
    l.entries[i].imageOffset = p;
    p += k.size;
  }
  return l;
}

uint8_t Config(const Kind& k) {
  return static_cast<uint8_t>(kModeLines[k.mode] | 0x08 | (k.loadType == 2 ? 0x20 : 0));
}

TEST(ReportEveryKind, JsonEqualsTheRecordsTheBuilderWrote) {
  TempDir dir;
  BuildEveryKind(dir);
  const json doc = ReportJson(dir, "menu.bin");
  const Layout layout = EveryKindLayout();
  const std::vector<uint8_t> image = ReadFile(dir.File("menu.bin"));

  EXPECT_EQ(doc["file"]["kind"], "raw");
  EXPECT_EQ(doc["file"]["size"], 0x20000);
  EXPECT_EQ(doc["cartridge"]["type"], 1);
  EXPECT_EQ(doc["cartridge"]["name"], "ZQ-1");
  EXPECT_EQ(doc["cartridge"]["imageType"], "zq-1");
  EXPECT_EQ(doc["cartridge"]["system"], 64);
  EXPECT_EQ(doc["image"]["bankSize"], k16K);
  ASSERT_EQ(doc["pages"].size(), 1u);
  EXPECT_EQ(doc["pages"][0]["imageOffset"], layout.loader);
  EXPECT_EQ(doc["pages"][0]["size"], layout.menu);
  EXPECT_EQ(doc["pages"][0]["entries"], EveryKind().size());
  EXPECT_EQ(doc["pages"][0]["browser"], true);
  EXPECT_EQ(doc["browser"]["imageOffset"], layout.browserOffset);
  EXPECT_EQ(doc["browser"]["size"], layout.browser);
  EXPECT_EQ(doc["browser"]["loadAddress"], 0x0801);

  ASSERT_EQ(doc["entries"].size(), EveryKind().size());
  for (size_t i = 0; i < EveryKind().size(); ++i) {
    const Kind& k = EveryKind()[i];
    const Expected& x = layout.entries[i];
    const json& e = doc["entries"][i];
    SCOPED_TRACE(k.row);
    EXPECT_EQ(e["index"], i);
    EXPECT_EQ(e["page"], 1);
    EXPECT_EQ(e["name"], k.name);
    EXPECT_EQ(e["help"], json(k.help));
    EXPECT_EQ(e["recordOffset"], x.recordOffset);
    EXPECT_EQ(e["recordSize"], x.recordSize);
    // The record is where the layout puts it, its size byte first.
    ASSERT_LT(x.recordOffset, image.size());
    EXPECT_EQ(image[x.recordOffset], x.recordSize);
    if (k.size == 0) {
      EXPECT_EQ(e["kind"], "text");
      EXPECT_EQ(e["size"], 0);
      EXPECT_EQ(e["loadType"], 0);
      EXPECT_TRUE(e["hotkey"].is_null());
      continue;
    }
    EXPECT_EQ(e["kind"], "program");
    EXPECT_EQ(e["hotkey"], k.hotkey);
    EXPECT_EQ(e["keyCode"], k.hotkey[0]);
    EXPECT_EQ(e["keyAlt"], k.hotkey[0] + 0x20);
    EXPECT_EQ(e["size"], k.size);
    EXPECT_EQ(e["imageOffset"], x.imageOffset);
    EXPECT_EQ(e["bank"], x.imageOffset / k16K);
    EXPECT_EQ(e["offset"], x.imageOffset % k16K);
    EXPECT_EQ(e["loadAddress"], k.load);
    EXPECT_EQ(e["startType"], k.start);
    EXPECT_EQ(e["startAddress"], k.startAddr);
    EXPECT_EQ(e["loadType"], k.loadType);
    EXPECT_EQ(e["mode"], kModeNames[k.mode]);
    EXPECT_EQ(e["config"], Config(k));
    EXPECT_EQ(e["confReg"], Config(k));  // ZQ-1: the config byte
    EXPECT_EQ(e["hardware"], 0x40);
    EXPECT_EQ(e["cbm80"], k.cbm80);
  }

  // The items in image order, each where the layout put it.
  std::vector<std::pair<std::string, uint32_t>> items = {{"loader", 0}, {"menu", layout.loader},
                                                          {"browser", layout.browserOffset}};
  for (size_t i = 0; i < EveryKind().size(); ++i)
    if (EveryKind()[i].size != 0) items.emplace_back("program", layout.entries[i].imageOffset);
  ASSERT_EQ(doc["items"].size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(doc["items"][i]["kind"], items[i].first);
    EXPECT_EQ(doc["items"][i]["imageOffset"], items[i].second);
  }

  // Banks: 8 of 16K; the bytes used are those of the items in each bank.
  ASSERT_EQ(doc["banks"].size(), 8u);
  std::vector<std::vector<bool>> used(8, std::vector<bool>(k16K, false));
  auto mark = [&](uint32_t from, uint32_t size) {
    for (uint32_t a = from; a < from + size; ++a) used[a / k16K][a % k16K] = true;
  };
  mark(0, layout.loader + layout.menu + layout.browser);
  for (size_t i = 0; i < EveryKind().size(); ++i) mark(layout.entries[i].imageOffset, EveryKind()[i].size);
  for (uint32_t b = 0; b < 8; ++b) {
    const uint32_t n = static_cast<uint32_t>(std::count(used[b].begin(), used[b].end(), true));
    EXPECT_EQ(doc["banks"][b]["used"], n) << "bank " << b;
    EXPECT_EQ(doc["banks"][b]["free"], k16K - n) << "bank " << b;
  }
}

TEST(ReportEveryKind, CrtFileGivesTheReportOfTheRawImage) {
  TempDir dir;
  BuildEveryKind(dir);
  json raw = ReportJson(dir, "menu.bin");
  json crt = ReportJson(dir, "menu.crt");
  EXPECT_EQ(crt["file"]["kind"], "crt");
  EXPECT_EQ(crt["file"]["size"], ReadFile(dir.File("menu.crt")).size());
  raw.erase("file");
  crt.erase("file");
  EXPECT_EQ(raw, crt);
}

// The columns of an aligned table: each header word names the cells below
// it; a cell belongs to the header word it overlaps.
std::vector<std::map<std::string, std::string>> Section(const std::string& text, const std::string& title) {
  std::vector<std::string> lines;
  size_t at = text.find("\n" + title + "\n");
  EXPECT_NE(at, std::string::npos) << title;
  if (at == std::string::npos) return {};
  at += title.size() + 2;
  while (at < text.size() && text[at] != '\n') {
    size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  struct Column {
    std::string name;
    size_t from, to;
  };
  // Words of a line split at runs of two or more blanks, with their spans.
  auto words = [](const std::string& line) {
    std::vector<Column> out;
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && line[i] == ' ') ++i;
      if (i >= line.size()) break;
      size_t j = i;
      while (j < line.size() && !(line[j] == ' ' && (j + 1 >= line.size() || line[j + 1] == ' '))) ++j;
      out.push_back({line.substr(i, j - i), i, j});
      i = j;
    }
    return out;
  };
  const std::vector<Column> header = words(lines.at(0));
  std::vector<std::map<std::string, std::string>> rows;
  for (size_t n = 1; n < lines.size(); ++n) {
    std::map<std::string, std::string> row;
    if (lines[n].rfind("        ? ", 0) == 0) {  // a help line of the row above
      rows.back()["help"] += lines[n].substr(10) + "|";
      continue;
    }
    for (const Column& cell : words(lines[n]))
      for (const Column& h : header)
        if (cell.from < h.to && h.from < cell.to) row[h.name] = cell.name;
    rows.push_back(row);
  }
  return rows;
}

std::string Hex(uint64_t v, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "$%0*llX", digits, static_cast<unsigned long long>(v));
  return text;
}

TEST(ReportEveryKind, TableAgreesWithTheJson) {
  TempDir dir;
  BuildEveryKind(dir);
  const json doc = ReportJson(dir, "menu.bin");
  RunResult table = Report({"menu.bin"}, dir);
  ASSERT_EQ(table.exitCode, 0);

  const auto banks = Section(table.out, "Banks");
  ASSERT_EQ(banks.size(), doc["banks"].size());
  for (size_t i = 0; i < banks.size(); ++i) {
    const json& b = doc["banks"][i];
    EXPECT_EQ(banks[i].at("Bank"), std::to_string(b["bank"].get<int>()));
    EXPECT_EQ(banks[i].at("Used"), Hex(b["used"], 4));
    EXPECT_EQ(banks[i].at("Free"), Hex(b["free"], 4));
    EXPECT_EQ(banks[i].at("Usable"), Hex(b["usable"], 4));
  }

  const auto items = Section(table.out, "Items");
  ASSERT_EQ(items.size(), doc["items"].size());
  for (size_t i = 0; i < items.size(); ++i) {
    const json& it = doc["items"][i];
    EXPECT_EQ(items[i].at("Item"), it["kind"]);
    EXPECT_EQ(items[i].at("Offset"), Hex(it["imageOffset"], 6));
    EXPECT_EQ(items[i].at("Size"), Hex(it["size"], 4));
    EXPECT_EQ(items[i].at("Map colour"), it["colour"]);
  }

  const auto entries = Section(table.out, "Entries");
  ASSERT_EQ(entries.size(), doc["entries"].size() + 1);  // the browser first
  EXPECT_EQ(entries[0].at("#"), "FB");
  EXPECT_EQ(entries[0].at("Offset"), Hex(doc["browser"]["offset"], 4));
  for (size_t i = 0; i < doc["entries"].size(); ++i) {
    const json& e = doc["entries"][i];
    const auto& row = entries[i + 1];
    SCOPED_TRACE(e["name"].get<std::string>());
    EXPECT_EQ(row.at("#"), std::to_string(i));
    EXPECT_EQ(row.at("Name"), e["name"]);
    std::string help;
    for (const auto& h : e["help"]) help += h.get<std::string>() + "|";
    EXPECT_EQ(row.count("help") ? row.at("help") : "", help);
    if (e["kind"] == "text") {
      EXPECT_EQ(row.at("Load type"), "text line");
      continue;
    }
    EXPECT_EQ(row.at("Key"), e["hotkey"]);
    EXPECT_EQ(row.at("Bank"), std::to_string(e["bank"].get<int>()));
    EXPECT_EQ(row.at("Offset"), Hex(e["offset"], 4));
    EXPECT_EQ(row.at("Size"), Hex(e["size"], 4));
    EXPECT_EQ(row.at("Load"), Hex(e["loadAddress"], 4));
    EXPECT_EQ(row.at("Load type"), e["loadTypeName"]);
    EXPECT_EQ(row.at("Mode"), e["mode"]);
    EXPECT_EQ(row.at("ConfREG"), Hex(e["confReg"], 2));
    EXPECT_EQ(row.at("Config"), Hex(e["config"], 2));
    const std::string start = e["startTypeName"];
    EXPECT_EQ(row.at("Start"), start == "SYS" ? "SYS " + Hex(e["startAddress"], 4) : start);
  }
}

// A PNG decoded with libpng into RGB bytes.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::string At(uint32_t x, uint32_t y) const {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb[at], rgb[at + 1], rgb[at + 2]);
    return text;
  }
};

Picture DecodePng(const std::string& path) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << path;
  image.format = PNG_FORMAT_RGB;
  p.width = image.width;
  p.height = image.height;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  EXPECT_NE(png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr), 0);
  return p;
}

// The bar geometry README states: 8 pixels of margin, 40 for the bank
// numbers left of the bars and 16 for the scale above them; bars 512 pixels
// wide and 16 high, 4 apart; pixel x shows bytes from x * bankSize / 512.
constexpr uint32_t kMargin = 8, kBarWidth = 512, kBarHeight = 16, kGap = 4;
constexpr uint32_t kLeft = kMargin + 40, kTop = kMargin + 16;
constexpr char kFree[] = "#D8D8D8", kUnusable[] = "#404040";

struct Spot {
  uint32_t x, y;
};
Spot SpotOf(uint64_t imageOffset, uint32_t bankSize) {
  const uint64_t bank = imageOffset / bankSize;
  return {kLeft + static_cast<uint32_t>((imageOffset % bankSize) * kBarWidth / bankSize),
          kTop + static_cast<uint32_t>(bank) * (kBarHeight + kGap) + kBarHeight / 2};
}

TEST(ReportBankMap, BarsShowTheItemsOfTheJsonAndTheFreeSpace) {
  TempDir dir;
  BuildEveryKind(dir);
  const json doc = ReportJson(dir, "menu.bin");
  RunResult r = Report({"menu.bin", "--bank-map", "map.png"}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture map = DecodePng(dir.File("map.png"));
  const uint32_t banks = static_cast<uint32_t>(doc["banks"].size());
  const json& items = doc["items"];
  EXPECT_EQ(map.width, kLeft + kBarWidth + kMargin);
  // The bars, then the legend: a line for every kind and program.
  EXPECT_GT(map.height, kTop + banks * kBarHeight + (banks - 1) * kGap + 12 * items.size());

  // The middle of every item at least three pixels long shows its colour;
  // neighbours differ.
  size_t checked = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      EXPECT_NE(items[i]["colour"], items[i - 1]["colour"]);
    }
    const json& run = items[i]["runs"][0];
    if (run["size"].get<uint32_t>() < 3 * k16K / kBarWidth) continue;
    ++checked;
    const uint64_t middle = run["offset"].get<uint64_t>() + run["size"].get<uint64_t>() / 2;
    const Spot s = SpotOf(middle, k16K);
    EXPECT_EQ(map.At(s.x, s.y), items[i]["colour"]) << items[i]["kind"] << " at " << middle;
  }
  EXPECT_EQ(checked, items.size() - 2);  // all but Basic2 and Zqf (50 bytes each)
  // Free space: the end of bank 0 (behind Cart8), the lower half of bank 5
  // (below the Ultimax ROM), the last bank.
  const Layout layout = EveryKindLayout();
  ASSERT_LT(layout.entries[6].imageOffset + 0x2000, 0x3F00u);
  for (uint64_t offset : {uint64_t{0x3F00}, uint64_t{5 * k16K + 0x1000}, uint64_t{7 * k16K + 0x2000}}) {
    const Spot s = SpotOf(offset, k16K);
    EXPECT_EQ(map.At(s.x, s.y), kFree) << offset;
  }
  // Between the bars: background.
  EXPECT_EQ(map.At(kLeft + 10, kTop + kBarHeight + kGap / 2), "#FFFFFF");
}

TEST(ReportBankMap, HoleOfABankIsShownUnusable) {
  // MegaBit-128: 32K banks with a hole the loader's property block gives.
  TempDir dir;
  WriteFile(dir.File("a.prg"), Prg(0x0801, Pattern(300, 1)));
  WriteText(dir.File("menu.csv"), "name;type;file;start\nA;BAS;a.prg;RUN\n");
  Build(dir, {"-0", "-s", "64", "-m", "menu.csv"});
  const json doc = ReportJson(dir, "menu.bin");
  const uint32_t bankSize = doc["image"]["bankSize"];
  const uint32_t holeStart = doc["image"]["holeStart"], holeEnd = doc["image"]["holeEnd"];
  const uint32_t windowEnd = doc["image"]["windowEnd"];
  ASSERT_EQ(bankSize, 0x8000u);
  ASSERT_LT(holeStart + 2 * bankSize / kBarWidth, holeEnd);  // the hole spans whole pixels
  EXPECT_EQ(doc["banks"][1]["usable"], windowEnd - (holeEnd - holeStart));

  RunResult r = Report({"menu.bin", "--bank-map", "map.png"}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture map = DecodePng(dir.File("map.png"));
  const Spot hole = SpotOf(bankSize + (holeStart + holeEnd) / 2, bankSize);
  EXPECT_EQ(map.At(hole.x, hole.y), kUnusable);
  const Spot tail = SpotOf(bankSize + bankSize - 1, bankSize);
  EXPECT_EQ(map.At(tail.x, tail.y), kUnusable);
  const Spot free = SpotOf(bankSize + holeStart / 2, bankSize);
  EXPECT_EQ(map.At(free.x, free.y), kFree);
}

TEST(ReportCrt, EveryCartridgeTypeReadsTheSameFromItsCrtFile) {
  // Bank orders, two CHIP packets per bank, 32K banks split in two packets,
  // the C128 and 264 signatures.
  const std::vector<std::vector<std::string>> types = {
      {"-7"}, {"-8"}, {"-9"}, {"-0"}, {"--c128", "-2"}, {"--c16", "-8"}, {"--c16", "--F-ROM"}};
  for (const auto& type : types) {
    TempDir dir;
    // Programs of the computer, which its menu starts.
    const uint16_t basic = type.front() == "--c16" ? 0x1001 : 0x0801;
    WriteFile(dir.File("a.prg"), Prg(basic, Pattern(300, 1)));
    WriteFile(dir.File("b.prg"), Prg(basic, Pattern(9000, 2)));
    WriteText(dir.File("menu.csv"), "name;type;file;start\nA;BAS;a.prg;RUN\nB;BAS;b.prg;RUN\n");
    std::vector<std::string> args = type;
    args.insert(args.end(), {"-s", "64", "-m", "menu.csv"});
    Build(dir, args);
    json raw = ReportJson(dir, "menu.bin");
    json crt = ReportJson(dir, "menu.crt");
    SCOPED_TRACE(type.back());
    ASSERT_EQ(raw["entries"].size(), 2u);
    EXPECT_EQ(raw["entries"][1]["size"], 9000);
    raw.erase("file");
    crt.erase("file");
    EXPECT_EQ(raw, crt);
  }
}

// ---------------------------------------------------------------------------
// Warnings.

TEST(ReportWarnings, EveryCheckWarnsAboutTheEntryThatProvokesIt) {
  TempDir dir;
  WriteFile(dir.File("nosig.bin"), Rom(0x2000, false));
  WriteFile(dir.File("sig8.bin"), Rom(0x2000, true));
  WriteFile(dir.File("sig16.bin"), Rom(0x4000, true));
  WriteFile(dir.File("cass.prg"), Prg(0x033C, Pattern(16, 1)));   // $033C-$034B
  WriteFile(dir.File("zp.prg"), Prg(0x00F0, Pattern(20, 1)));     // $00F0-$0103
  WriteFile(dir.File("io.prg"), Prg(0xCFF0, Pattern(0x20, 2)));   // $CFF0-$D00F
  WriteFile(dir.File("scr.prg"), Prg(0x07E0, Pattern(16, 3)));    // $07E0-$07EF
  WriteFile(dir.File("b900.prg"), Prg(0x0900, Pattern(40, 4)));   // BASIC elsewhere
  WriteFile(dir.File("c000.prg"), Prg(0xC000, Pattern(16, 5)));   // $C000-$C00F
  WriteFile(dir.File("big.prg"), Prg(0x1000, Pattern(0x3E00, 6)));
  WriteFile(dir.File("ok.prg"), Prg(0x0801, Pattern(20, 7)));
  // Bank 0: loader, menu and NoSig. Bank 1: Sig16 alone (ROM, aligned).
  // Bank 2: the small programs (196 bytes) and Big, $3EC4 bytes of $4000,
  // 98.0 %. Bank 3: Last (ROM, aligned).
  WriteText(dir.File("menu.csv"),
            "name;type;file;start\n"
            "NoSig;8K;nosig.bin\n"                            // 0
            "Sig16;16K;sig16.bin;ROM\n"                       // 1: has the signature
            "Cass;BIN;cass.prg;SYS $0340\n"                   // 2
            "Zero;BIN;zp.prg;SYS $00F0\n"                     // 3
            "Io;BIN;io.prg;SYS $CFF0\n"                       // 4
            "Scr;BIN;scr.prg;SYS $07E0\n"                     // 5
            "Run900;BAS;b900.prg;RUN\n"                       // 6
            "SysOut;BIN;c000.prg;SYS $C010\n"                 // 7: one past the last byte
            "SysLast;BIN;c000.prg;SYS $C00F\n"                // 8: the last byte
            "{Q}First;BAS;ok.prg;RUN\n"                       // 9
            "{Q}Second;BAS;ok.prg;RUN\n"                      // 10
            "!{red}123456789012345678901\n"                   // 11: 21 characters
            "!{rvson}12345678901234567890{rvsoff}\n"          // 12: 20 characters
            "Big;BIN;big.prg;SYS $1000\n"                     // 13
            "Last;8K;sig8.bin;ROM\n");                        // 14
  Build(dir, {"-m", "menu.csv"});
  const json doc = ReportJson(dir, "menu.bin");
  ASSERT_EQ(doc["entries"].size(), 15u);
  ASSERT_EQ(doc["entries"][1]["imageOffset"], 0x4000);
  ASSERT_EQ(doc["entries"][2]["imageOffset"], 0x8000);
  ASSERT_EQ(doc["entries"][14]["imageOffset"], 0xC000);

  std::vector<std::pair<std::string, int>> found;
  for (const json& w : doc["warnings"]) {
    found.emplace_back(w["check"], w["entry"]);
    // Each message names its entry.
    const int entry = w["entry"];
    EXPECT_NE(w["message"].get<std::string>().find("\"" + doc["entries"][entry]["name"].get<std::string>() + "\""),
              std::string::npos)
        << w["message"];
  }
  const std::vector<std::pair<std::string, int>> expected = {
      {"no-cbm80", 0},    {"startup-ram", 2}, {"startup-ram", 3},    {"io-area", 4},
      {"screen", 5},      {"basic-start", 6}, {"sys-outside", 7},    {"same-hotkey", 10},
      {"line-too-long", 11}, {"bank-full", 14}, {"bank-full", 14},
  };
  EXPECT_EQ(found, expected);
  // The full banks are 1 and 2, not 0.
  ASSERT_EQ(doc["warnings"].size(), expected.size());
  EXPECT_NE(doc["warnings"][9]["message"].get<std::string>().find("bank 1 is 100.0 % full"), std::string::npos);
  EXPECT_NE(doc["warnings"][10]["message"].get<std::string>().find("bank 2 is 98.0 % full"), std::string::npos);

  // The same warnings, one line each, on the error stream.
  RunResult table = Report({"menu.bin"}, dir);
  EXPECT_EQ(table.exitCode, 0);
  size_t lines = 0;
  for (const json& w : doc["warnings"]) {
    EXPECT_NE(table.err.find("warning: " + w["message"].get<std::string>() + "\n"), std::string::npos);
    ++lines;
  }
  EXPECT_EQ(static_cast<size_t>(std::count(table.err.begin(), table.err.end(), '\n')), lines);
  EXPECT_NE(table.out.find("Warnings:        11\n"), std::string::npos);
}

TEST(ReportWarnings, ExampleMenuGivesNone) {
  TempDir dir;
  const std::string examples = zqtest::SourceDir() + "/examples";
  std::filesystem::create_directory(dir.File("examples"));
  for (const char* file : {"hello.prg", "border.prg", "cart8k.bin", "menu.csv"})
    WriteFile(dir.File(std::string("examples/") + file), ReadFile(examples + "/" + file));
  Build(dir, {"-m", "examples/menu.csv", "-i", "menu.bin", "-c", "menu.crt"});
  for (const char* image : {"menu.bin", "menu.crt"}) {
    RunResult r = Report({image, "--json", "--strict"}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(json::parse(r.out)["warnings"], json::array());
  }
}

TEST(ReportWarnings, StrictTurnsAnyWarningIntoExitCode2) {
  TempDir dir;
  WriteFile(dir.File("nosig.bin"), Rom(0x2000, false));
  WriteFile(dir.File("ok.prg"), Prg(0x0801, Pattern(20, 7)));
  WriteText(dir.File("bad.csv"), "name;type;file;start\nNoSig;8K;nosig.bin\n");
  WriteText(dir.File("good.csv"), "name;type;file;start\nOk;BAS;ok.prg;RUN\n");
  Build(dir, {"-m", "bad.csv"});
  Build(dir, {"-m", "good.csv"});
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {{"bad.bin"}, 0},           {{"bad.bin", "--strict"}, 2}, {{"bad.crt", "--json", "--strict"}, 2},
      {{"good.bin", "--strict"}, 0}, {{"good.bin"}, 0},
  };
  for (const Case& c : cases) {
    RunResult r = Report(c.args, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << " " << c.args.size();
    EXPECT_FALSE(r.out.empty());  // the report is printed all the same
  }
}

// ---------------------------------------------------------------------------
// Damaged images and the command line.

TEST(ReportFailures, DamagedImageGivesTheReadersMessagesAndExitCode1) {
  TempDir dir;
  WriteFile(dir.File("a.prg"), Prg(0x0801, Pattern(100, 1)));
  WriteText(dir.File("menu.csv"), "name;type;file;start\nA;BAS;a.prg;RUN\nB;BAS;a.prg;RUN\n");
  Build(dir, {"-m", "menu.csv"});
  const std::vector<uint8_t> image = ReadFile(dir.File("menu.bin"));
  const std::vector<uint8_t> crt = ReadFile(dir.File("menu.crt"));
  const uint32_t page = AssetSize("loaders", "loader_zq1");

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;  // on either stream
  };
  std::vector<Case> cases;
  cases.push_back({"short", std::vector<uint8_t>(image.begin(), image.begin() + 2047),
                   "error opening image file: short\n"});
  cases.push_back({"noloader", std::vector<uint8_t>(0x4000, 0xFF), "error opening image file: noloader\n"});
  std::vector<uint8_t> b = image;
  b[page + 2] = 0;  // the signature of the page header
  cases.push_back({"nomagic", b, "** bad ZQ image, missing magic block\n"});
  b = image;
  b[page + 1] = 2;  // the version
  cases.push_back({"version", b, "** bad ZQ image version for DUMP: version=2; size=67\n"});
  b = image;
  b[page + 4] = 100;  // entries on the page
  cases.push_back({"entries", b, "error reading image header. rc=-94\n"});
  b = image;
  b[page + 67] = 5;  // the first record's size byte
  cases.push_back({"record", b, "entry record too short"});
  b = image;
  b[page + 65] = 3;  // more pages than there are: the walk runs off the page chain
  cases.push_back({"pages", b, "error reading image header. rc=-90\n"});
  // A CRT file whose first packet is cut, and one of 1000 bytes of data.
  cases.push_back({"crtcut", std::vector<uint8_t>(crt.begin(), crt.begin() + 1000), "error reading CRT file: crtcut\n"});
  cases.push_back({"crtsmall", Crt8K(std::vector<uint8_t>(image.begin(), image.begin() + 1000)),
                   "error opening image file: crtsmall\n"});

  for (const Case& c : cases) {
    WriteFile(dir.File(c.name), c.bytes);
    for (const char* mode : {"", "--json"}) {
      std::vector<std::string> args = {c.name};
      if (*mode) args.push_back(mode);
      RunResult r = Report(args, dir);
      EXPECT_EQ(r.exitCode, 1) << c.name;
      // The reader's messages are diagnostics: nothing on standard output.
      EXPECT_EQ(r.out, "") << c.name;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
  }
}

// The largest images a build writes (the Hucky-64K's 256 banks of 8K: the
// raw file 2 MiB, its CRT file 256 packets of 8K behind the 64-byte header)
// are reported; a file one byte larger than either, endless input and a
// FIFO without a writer are refused with exit code 1, unread and without
// waiting.
TEST(ReportFailures, InputLargerThanAnyImageIsRefusedUnread) {
  TempDir dir;
  WriteFile(dir.File("a.prg"), Prg(0x0801, Pattern(100, 1)));
  WriteText(dir.File("menu.csv"), "name;type;file;start\nA;BAS;a.prg;RUN\n");
  Build(dir, {"-7", "-s", "2048", "-m", "menu.csv"});
  const size_t raw = 256 * 0x2000, crt = 64 + 256 * (16 + 0x2000);
  ASSERT_EQ(std::filesystem::file_size(dir.File("menu.bin")), raw);
  ASSERT_EQ(std::filesystem::file_size(dir.File("menu.crt")), crt);
  for (const char* image : {"menu.bin", "menu.crt"}) {
    RunResult r = Report({image}, dir);
    EXPECT_EQ(r.exitCode, 0) << image << r.err;
  }
  std::filesystem::copy_file(dir.File("menu.bin"), dir.File("big.bin"));
  std::filesystem::resize_file(dir.File("big.bin"), raw + 1);
  std::filesystem::copy_file(dir.File("menu.crt"), dir.File("big.crt"));
  std::filesystem::resize_file(dir.File("big.crt"), crt + 1);
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const std::string tooLarge = ": larger than any image (" + std::to_string(raw) + " bytes, " + std::to_string(crt) +
                               " as a CRT file)\n";
  for (const std::string file : {"big.bin", "big.crt", "/dev/zero"}) {
    RunResult r = Report({file}, dir);
    EXPECT_EQ(r.exitCode, 1) << file;
    EXPECT_EQ(r.out, "") << file;
    EXPECT_EQ(r.err, "error opening image file: " + file + "\n" + file + tooLarge) << file;
  }
  // The FIFO reads as an empty file.
  RunResult r = Report({"fifo"}, dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "error opening image file: fifo\n");
}

TEST(ReportFailures, CommandLineErrors) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{}, 1, "give exactly one image file"},
      {{"a.bin", "b.bin"}, 1, "give exactly one image file"},
      {{"--bogus", "a.bin"}, 1, "zq-report: unknown option '--bogus'\nTry 'zq-report --help' for more information.\n"},
      {{"a.bin", "--bank-map"}, 1, "zq-report: option '--bank-map' needs a value\n"},
      {{"-x", "a.bin"}, 1, "zq-report: unknown option '-x'\n"},
      {{"missing.bin"}, 1, "error opening image file: missing.bin\n"},
      {{"--help"}, 0, "usage: zq-report [OPTION]... IMAGE.bin|IMAGE.crt\n"},
      {{"-h"}, 0, "  --bank-map FILE.png"},
      {{"--version"}, 0, "zq-report 1.16\n"},
  };
  for (const Case& c : cases) {
    RunResult r = Report(c.args, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
  }
}

TEST(ReportFailures, BankMapThatCannotBeWrittenGivesExitCode1) {
  TempDir dir;
  WriteFile(dir.File("a.prg"), Prg(0x0801, Pattern(100, 1)));
  WriteText(dir.File("menu.csv"), "name;type;file;start\nA;BAS;a.prg;RUN\n");
  Build(dir, {"-m", "menu.csv"});
  RunResult r = Report({"menu.bin", "--bank-map", "no/such/dir/map.png"}, dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("error writing bank map: no/such/dir/map.png\n"), std::string::npos) << r.err;
}

}  // namespace
