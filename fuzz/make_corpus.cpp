// Writes the seed corpora of the fuzz targets: valid files of every kind,
// made with the project's own writers, and images made by running whole
// builds. Deterministic: the same sources give the same seeds.
//
//   fuzz_make_corpus <corpus-dir>
//
// Each target gets <corpus-dir>/<target>/; existing seeds of the same names
// are replaced, others are left alone.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "build_options.h"
#include "core/byte_order.h"
#include "driver/driver.h"
#include "core/file_io.h"
#include "core/fprop.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "formats/p00.h"
#include "formats/zqf.h"
#include "fuzz_support.h"
#include "image/assets/embedded.h"

namespace {

using Blob = std::vector<uint8_t>;

std::string g_root;

void Fail(const std::string& what) {
  std::fprintf(stderr, "make_corpus: %s\n", what.c_str());
  std::exit(1);
}

void Put(const std::string& target, const std::string& name, const Blob& bytes) {
  std::string dir = g_root + "/" + target;
  ::mkdir(g_root.c_str(), 0755);
  ::mkdir(dir.c_str(), 0755);
  if (zq::WriteWholeFile(dir + "/" + name, bytes) != 0) Fail("cannot write " + dir + "/" + name);
}

Blob Text(const std::string& s) { return Blob(s.begin(), s.end()); }

Blob Concat(std::initializer_list<Blob> parts) {
  Blob out;
  for (const Blob& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A program file: load address, then `size` bytes of a counting pattern.
Blob Prg(uint16_t loadAddr, size_t size, uint8_t seed) {
  Blob out(2 + size);
  zq::PutLe16(out, 0, loadAddr);
  for (size_t i = 0; i < size; ++i) out[2 + i] = static_cast<uint8_t>(seed + i * 7);
  return out;
}

Blob Raw(size_t size, uint8_t seed) {
  Blob out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed ^ (i * 13));
  return out;
}

Blob P00(const std::string& name, const Blob& prg) {
  auto header = zq::P00MakeHeader(name);
  return Concat({Blob(header.begin(), header.end()), prg});
}

Blob WriteToMemory(const std::function<int(std::FILE*)>& write) {
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* f = open_memstream(&buf, &len);
  if (!f) Fail("open_memstream");
  int rc = write(f);
  std::fclose(f);
  Blob out(buf, buf + len);
  std::free(buf);
  if (rc != 0) Fail("a writer failed");
  return out;
}

// A CRT file of `kind` with the given packets (bank, load address, data).
Blob Crt(int32_t kind, int32_t system, const std::vector<std::tuple<uint16_t, uint16_t, Blob>>& chips) {
  std::unique_ptr<zq::CrtHeader> header;
  if (zq::CrtCreateHeader(header, kind, "FUZZ SEED", system) != 0) Fail("CrtCreateHeader");
  for (const auto& [bank, load, data] : chips) {
    if (zq::CrtAddChip(*header, zq::Bytes(data.data(), data.size()), 0, bank, load) != 0) Fail("CrtAddChip");
  }
  return WriteToMemory([&](std::FILE* f) { return zq::CrtWriteStream(*header, f); });
}

struct Package {
  uint16_t loadAddr;
  uint16_t loadMode;
  Blob data;
};

Blob Zqf(const std::string& name, const std::array<std::string, 3>& help, int helpCount, int startMode,
         uint16_t startAddr, int config, int hardwareType, const std::vector<Package>& packages) {
  std::unique_ptr<zq::ZqfRecord> record;
  if (zq::ZqfCreateHeader(record, name, help) != 0) Fail("ZqfCreateHeader");
  record->helpCount = helpCount;
  record->startMode = startMode;
  record->startAddr = startAddr;
  record->config = config;
  record->hardwareType = hardwareType;
  for (const Package& p : packages) {
    zq::ZqfChip chip;
    if (zq::ZqfCreateChip(chip, zq::Bytes(p.data.data(), p.data.size())) != 0) Fail("ZqfCreateChip");
    chip.type = zq::kPackagePrg;
    chip.loadAddr = p.loadAddr;
    chip.loadMode = p.loadMode;
    if (zq::ZqfAddChipPacket(record.get(), std::move(chip)) != 0) Fail("ZqfAddChipPacket");
  }
  return WriteToMemory([&](std::FILE* f) { return zq::ZqfWriteStream(*record, f); });
}

// The program files every framed seed may use, by their index in
// zqfuzz::FileNames(): a.prg, b.bin, c.p00, d.crt, e.zqf, f.
struct Files {
  Blob prg = Prg(0x0801, 60, 1);
  Blob bin = Raw(8192, 2);
  Blob p00 = P00("GAME", Prg(0x0801, 40, 3));
  Blob crt = Crt(zq::kCrt8K, zq::kSystemC64, {{0, 0x8000, Raw(8192, 4)}});
  Blob zqf = Zqf("MODULE", {"first help", "", ""}, 1, zq::kStartRun, 0, 0xC8, 64,
                 {{0x0801, zq::kLoadC64Ram, Raw(100, 5)}});
  Blob blk = Prg(0xC000, 300, 6);
};

// A menu description of the framed seeds, and the files (indexes into
// zqfuzz::FileNames()) it names.
struct Menu {
  std::string name;
  std::string text;
  std::vector<size_t> files;
};

const std::vector<Menu>& Menus() {
  static const std::vector<Menu> menus = {
      {"basic",
       "name;type;file;start\n"
       "{A}Alpha;PRG;a.prg;RUN\n"
       "?one help line\n"
       "\"?a second; quoted\"\n"
       "Beta;BIN;a.prg;SYS $0810\n"
       "!{rvson} a text line {rvsoff}\n"
       "Gamma;PRG;c.p00\n",
       {0, 2}},
      {"every_type",
       "menu\n"
       "=colKeyA=1:colBack=6\n"
       "# a comment\n"
       "{GBP}Cart8;8K;b.bin\n"
       "Crt;CRT;d.crt\n"
       "Module;ZQF;e.zqf;ROM\n"
       "-;---;e.zqf\n"
       "|Flagless;PRG;a.prg;READY\n"
       "Block;BLK$C000;f;RAM\n"
       "Bang;!4096;f;ZRAM\n"
       "Basic;BAS;a.prg;RESET\n"
       "Basic2;BAS2;a.prg\n"
       "{AL}Back;BAS7;a.prg;SYS128 $1C10\n"
       "F1;---;x\n",
       {0, 1, 3, 4, 5}},
      {"browser_variant",
       "h\n"
       "F1;FB1;x\n"
       "\"Quoted;Name\";PRG;a.prg;RUN\n"
       "{B}Ultimax;UltiMax;b.bin;ROMX\n",
       {0, 1}},
  };
  return menus;
}

void FramedSeeds(const Files& files) {
  const Blob* byIndex[] = {&files.prg, &files.bin, &files.p00, &files.crt, &files.zqf, &files.blk};
  const size_t optionCount = zqfuzz::BuildOptions().size();
  for (const Menu& menu : Menus()) {
    std::vector<std::pair<size_t, Blob>> used;
    for (size_t index : menu.files) used.emplace_back(index, *byIndex[index]);
    // The first menu once per cartridge choice, the others once; flags:
    // verbosity 1, no ROM size.
    for (size_t option = 0; option < (menu.name == "basic" ? optionCount : 1); ++option) {
      Blob seed = zqfuzz::Frame(static_cast<uint8_t>(option), 1, menu.text, used);
      std::string file = menu.name + "_" + std::to_string(option);
      Put("menu", file, seed);
      Put("build", file, seed);
    }
  }
  // An external loader and file browser taken from the embedded ones.
  zq::Bytes loader = zq::EmbeddedCode(zq::EmbeddedProgram::kLoaderZq1);
  zq::Bytes browser = zq::EmbeddedCode(zq::EmbeddedProgram::kBrowserC64Large);
  Blob loaderRom(loader.begin() + 2, loader.end());
  Blob seed = zqfuzz::Frame(0, 0, Menus()[0].text,
                            {{0, files.prg}, {2, files.p00}, {6, loaderRom}, {7, Blob(browser.begin(), browser.end())}});
  Put("build", "external_code", seed);

  // The C128 and 264 types read the property block of an external loader:
  // each gets its own loader as a file (the ROM, without load address).
  const std::pair<size_t, zq::EmbeddedProgram> own[] = {
      {7, zq::EmbeddedProgram::kLoaderMegaBit128},   {9, zq::EmbeddedProgram::kLoaderFRom128},
      {10, zq::EmbeddedProgram::kLoaderFRom264},     {11, zq::EmbeddedProgram::kLoaderZq2_128},
      {12, zq::EmbeddedProgram::kLoaderMagicDesk128}, {13, zq::EmbeddedProgram::kLoaderMagicDesk264},
  };
  for (const auto& [option, program] : own) {
    zq::Bytes code = zq::EmbeddedCode(program);
    Blob external = zqfuzz::Frame(static_cast<uint8_t>(option), 0, Menus()[0].text,
                                  {{0, files.prg}, {2, files.p00}, {6, Blob(code.begin() + 2, code.end())}});
    Put("build", "external_loader_" + std::to_string(option), external);
  }
}

void CsvSeeds() {
  for (const Menu& menu : Menus()) Put("csv", menu.name, Text(menu.text));
  Put("csv", "quoting",
      Text("a ; b ;c\n\"x;y\";\"say \"\"hi\"\"\";\"\"\"ab\"\"\"\n\"word\" tail;last;\r\n  \t \n;;;\n\"open"));
  Put("csv", "long_line", Text(std::string(300, 'x') + ";" + std::string(70, ';') + "\n"));
}

void FormatSeeds(const Files& files) {
  Put("p00", "game", files.p00);
  Put("p00", "minimal", P00("A", Prg(0x1001, 4, 9)));

  Put("crt", "8k", files.crt);
  Put("crt", "16k_two_chips", Crt(zq::kCrt16K, zq::kSystemC64, {{0, 0x8000, Raw(8192, 1)}, {0, 0xA000, Raw(8192, 2)}}));
  Put("crt", "ultimax_4k", Crt(zq::kCrtUltimax, zq::kSystemC64, {{0, 0xF000, Raw(4096, 3)}}));
  Put("crt", "magicdesk_banks", Crt(zq::kCrtMagicDesk, zq::kSystemC64,
                                    {{0, 0x8000, Raw(256, 4)}, {1, 0x8000, Raw(256, 5)}, {2, 0x8000, Raw(16, 6)}}));

  Put("zqf", "module", files.zqf);
  Put("zqf", "three_help_sys",
      Zqf("SYS MODULE", {"help one", "help two", "help three"}, 3, zq::kStartSys, 0xC000, 0x48, 128,
          {{0x8000, zq::kLoadZqRom, Raw(8192, 7)}, {0xC000, zq::kLoadC64Ram, Raw(64, 8)}}));
  Put("zqf", "no_packages", Zqf("EMPTY", {"", "", ""}, 0, 0, 0, 0xC0, 16, {}));

  // The program loader: selector bytes (name, entry type, cartridge type),
  // then the file.
  auto loaderSeed = [](uint8_t name, uint8_t entryType, uint8_t cart, const Blob& file) {
    return Concat({Blob{name, entryType, cart}, file});
  };
  Put("program_loader", "prg", loaderSeed(0, zq::kEntryPrg, 0, files.prg));
  Put("program_loader", "bin_8k", loaderSeed(1, zq::kEntry8K, 4, files.bin));
  Put("program_loader", "p00", loaderSeed(2, zq::kEntryPrg, 0, files.p00));
  Put("program_loader", "crt", loaderSeed(3, zq::kEntryCrt, 4, files.crt));
  Put("program_loader", "zqf", loaderSeed(4, zq::kEntryZqf, 1, files.zqf));
  Put("program_loader", "blk", loaderSeed(7, zq::kEntryBlk, 3, files.blk));
  Put("program_loader", "bas7", loaderSeed(8, zq::kEntryBas7, 5, Prg(0x1C01, 20, 9)));
}

void LoaderHeaderSeeds() {
  const std::pair<const char*, zq::EmbeddedProgram> loaders[] = {
      {"zq1", zq::EmbeddedProgram::kLoaderZq1},
      {"easyflash", zq::EmbeddedProgram::kLoaderEasyFlash},
      {"megabit128", zq::EmbeddedProgram::kLoaderMegaBit128},
      {"from264", zq::EmbeddedProgram::kLoaderFRom264},
      {"magicdesk264", zq::EmbeddedProgram::kLoaderMagicDesk264},
  };
  for (const auto& [name, program] : loaders) {
    zq::Bytes code = zq::EmbeddedCode(program);
    if (code.size() < 2) Fail("embedded program missing");
    // The ROM bytes, without the load address; the check looks only at the
    // first 1 KB.
    Blob rom(code.begin() + 2, code.begin() + std::min<size_t>(code.size(), 1200));
    Put("loader_header", name, rom);
  }
}

// Runs a whole build in `dir` with `args` after the program name; the
// build must succeed.
void Build(const std::string& dir, const std::vector<std::string>& args) {
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) Fail("getcwd");
  if (::chdir(dir.c_str()) != 0) Fail("chdir " + dir);
  std::vector<std::string> all = {"zq-builder"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  zq::SetVerbosity(0);
  int rc = zq::RunMain(static_cast<int>(all.size()), argv.data());
  if (::chdir(cwd) != 0) Fail("chdir back");
  if (rc != 0) Fail("a seed build failed");
}

Blob ReadOrFail(const std::string& path) {
  std::vector<uint8_t> out;
  if (zq::ReadWholeFile(path, out) != 0) Fail("cannot read " + path);
  return out;
}

// `bytes` with the byte at each offset replaced.
Blob Patched(Blob bytes, const std::vector<std::pair<size_t, uint8_t>>& patches) {
  for (const auto& [at, value] : patches) {
    if (at >= bytes.size()) Fail("a patch outside its file");
    bytes[at] = value;
  }
  return bytes;
}

// Where the page headers of a C64 image lie: the loader's header holds the
// address of the first at ROM offset 14; each gives the distance to the next.
std::vector<size_t> PageHeaders(const Blob& image, size_t pages) {
  std::vector<size_t> at = {static_cast<size_t>(zq::Le16(image, 14) - 0x8000)};
  while (at.size() < pages) at.push_back(at.back() + zq::Le16(image, at.back() + 63));
  return at;
}

// Images the image reader refuses (and zq-preview with it): a page chain
// that says more pages than it has, pages numbered out of order, a second
// page of another count; as raw images (report, image_dump) and as CRT
// files (report, preview: the ROM follows the 64-byte file header and the
// first packet's 16). Files larger than any image are refused before they
// are read; seeds of that size would be cut to the runs' -max_len, so the
// tests of the tools cover them.
void RefusedImageSeeds(const Blob& onePage, const Blob& onePageCrt, const Blob& twoPages, const Blob& twoPagesCrt) {
  constexpr size_t kCount = 65, kNumber = 66;  // page header bytes
  constexpr size_t kCrtRom = 64 + 16;
  const size_t first = PageHeaders(onePage, 1)[0];
  const size_t second = PageHeaders(twoPages, 2)[1];
  const std::vector<std::tuple<std::string, const Blob*, const Blob*, size_t, uint8_t>> damages = {
      {"page_count_2", &onePage, &onePageCrt, first + kCount, 2},
      {"page_number_2", &onePage, &onePageCrt, first + kNumber, 2},
      {"second_page_count_3", &twoPages, &twoPagesCrt, second + kCount, 3},
      {"second_page_number_1", &twoPages, &twoPagesCrt, second + kNumber, 1},
  };
  for (const auto& [name, raw, crt, at, value] : damages) {
    const Blob image = Patched(*raw, {{at, value}});
    Put("report", "zq1_" + name, image);
    Put("report", "zq1_crt_" + name, Patched(*crt, {{kCrtRom + at, value}}));
    Put("preview", "zq1_crt_" + name, Patched(*crt, {{kCrtRom + at, value}}));
    Put("image_dump", "zq1_" + name, Concat({Blob{3}, image}));
  }
}

void ImageSeeds(const Files& files) {
  char pattern[] = "/tmp/zq-corpus-XXXXXX";
  if (!::mkdtemp(pattern)) Fail("mkdtemp");
  const std::string dir = pattern;
  auto write = [&](const std::string& name, const Blob& bytes) {
    if (zq::WriteWholeFile(dir + "/" + name, bytes) != 0) Fail("cannot write " + name);
  };
  write("a.prg", files.prg);
  write("c.p00", files.p00);
  write("d.crt", files.crt);
  write("e.zqf", files.zqf);
  write("f", files.blk);
  write("g.prg", Prg(0x1001, 60, 7));
  write("menu.csv", Text(
        "name;type;file;start\n"
        "{A}Alpha;PRG;a.prg;RUN\n"
        "?help for alpha\n"
        "!a text line\n"
        "Gamma;PRG;c.p00\n"
        "Module;ZQF;e.zqf\n"
        "Block;BLK$C000;f;SYS 49152\n"
        "F1;---;x\n"
        "Crt;CRT;d.crt\n"));
  // The 264's menu starts programs for the 264 only.
  write("menu264.csv", Text(
        "name;type;file;start\n"
        "{A}Alpha;PRG;g.prg;RUN\n"
        "?help for alpha\n"
        "!a text line\n"
        "Block;BIN;g.prg;SYS 4112\n"
        "F1;---;x\n"));
  // Two pages: 43 entries, 42 a page without help lines.
  std::string pages = "name;type;file;start\n";
  for (int i = 0; i < 43; ++i) pages += "P" + std::to_string(i) + ";PRG;a.prg;RUN\n";
  write("pages.csv", Text(pages));
  // Small ROM sizes keep the images small; each type lays its banks out
  // its own way (Hucky-64K reverses them, the C128 types have holes).
  struct ImageBuild {
    std::string name;
    std::vector<std::string> args;
    const char* menu;
  };
  const std::vector<ImageBuild> builds = {
      {"zq1", {"-s", "32"}, "menu.csv"},
      {"hucky", {"-7", "-s", "32"}, "menu.csv"},
      {"magicdesk", {"-8", "-s", "32"}, "menu.csv"},
      {"easyflash", {"-9", "-s", "48"}, "menu.csv"},
      {"megabit128", {"-0", "-s", "64"}, "menu.csv"},
      {"magicdesk264", {"--c16", "-8", "-s", "32"}, "menu264.csv"},
  };
  Blob zq1, zq1Crt;
  for (const auto& [name, args, menu] : builds) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"-m", menu});
    Build(dir, all);
    Blob image = ReadOrFail(dir + "/menu.bin");
    Blob crt = ReadOrFail(dir + "/menu.crt");
    // file_tool and image_dump: one flag byte (verbosity 3), then the file.
    Put("file_tool", name + "_image", Concat({Blob{3}, image}));
    Put("image_dump", name, Concat({Blob{3}, image}));
    Put("image_dump", name + "_named", Concat({Blob{3 | 8 | 16}, image}));
    // report: the raw image and the CRT file as they are.
    Put("report", name, image);
    Put("report", name + "_crt", crt);
    // preview: the CRT files of every computer.
    Put("preview", name + "_crt", crt);
    if (name == "zq1") {
      Put("file_tool", "zq1_crt", Concat({Blob{3}, crt}));
      zq1 = image;
      zq1Crt = crt;
    }
  }
  Build(dir, {"-s", "32", "-m", "pages.csv", "-i", "pages.bin", "-c", "pages.crt"});
  const Blob twoPages = ReadOrFail(dir + "/pages.bin"), twoPagesCrt = ReadOrFail(dir + "/pages.crt");
  Put("report", "zq1_two_pages", twoPages);
  Put("preview", "zq1_two_pages_crt", twoPagesCrt);
  RefusedImageSeeds(zq1, zq1Crt, twoPages, twoPagesCrt);
  Put("file_tool", "zqf", Concat({Blob{3}, files.zqf}));
  Put("file_tool", "zqf_rom_dir", Concat({Blob{8 | 3}, Zqf("ROMMOD", {"", "", ""}, 0, zq::kStartReset, 0, 0x40, 64,
                                                          {{0x8000, zq::kLoadZqRom, Raw(64, 1)}})}));
  Put("file_tool", "crt", Concat({Blob{3}, files.crt}));
  Put("file_tool", "p00", Concat({Blob{3}, files.p00}));
  zqfuzz::ClearDir(dir);
  ::rmdir(dir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus-dir>\n", argv[0]);
    return 2;
  }
  g_root = argv[1];
  zqfuzz::QuietStdout();
  Files files;
  CsvSeeds();
  FormatSeeds(files);
  FramedSeeds(files);
  LoaderHeaderSeeds();
  ImageSeeds(files);
  return 0;
}
