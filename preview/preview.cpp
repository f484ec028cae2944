#include "preview/preview.h"

#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/file_io.h"
#include "core/fprop.h"
#include "core/number.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "image/menu_layout.h"
#include "machine/machine.h"
#include "machine/rom_set.h"
#include "preview/charset.h"
#include "preview/menu_run.h"
#include "preview/png_file.h"
#include "preview/screen_shot.h"
#include "tools/image_reader.h"

namespace zq::preview {

namespace {

constexpr const char* kUsage =
    "usage: zq-preview FILE.crt [--page N] [--png DIR] [--text] [--ansi] [--chargen FILE] [--roms DIR]\n";

// The computers a CRT file can be made for: the machine boots each.
struct PreviewModel {
  int32_t system;
  machine::Model model;
};
constexpr PreviewModel kModels[] = {
    {kSystemC64, machine::Model::kC64},
    {kSystemC128, machine::Model::kC128},
    {kSystem264, machine::Model::k264},
};

const PreviewModel* FindModel(int32_t system) {
  for (const PreviewModel& model : kModels) {
    if (model.system == system) return &model;
  }
  return nullptr;
}

struct Options {
  std::string path;
  int page = 0;  // 0 = every page
  std::optional<std::string> pngDir;
  bool text = false;
  bool ansi = false;
  std::optional<std::string> chargen;
  std::optional<std::string> roms;
};

// 0 run; 1 usage error (reported); 2 help shown.
int ParseOptions(int argc, char** argv, Options& o) {
  static const option kOptions[] = {
      {"page", required_argument, nullptr, 'p'},  {"png", required_argument, nullptr, 'g'},
      {"text", no_argument, nullptr, 't'},        {"ansi", no_argument, nullptr, 'a'},
      {"chargen", required_argument, nullptr, 'c'}, {"roms", required_argument, nullptr, 'r'},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  optind = 1;
  opterr = 0;
  for (;;) {
    const int opt = getopt_long(argc, argv, "", kOptions, nullptr);
    if (opt == -1) break;
    switch (opt) {
      case 'p': {
        const std::string_view text(optarg);
        const ParsedNumber n = ParseNumber(text);
        if (n.consumed == 0 || n.consumed != text.size() || n.value < 1 || n.value > 255) {
          Err(0, "zq-preview: bad page number \"%s\"\n", optarg);
          return 1;
        }
        o.page = static_cast<int>(n.value);
        break;
      }
      case 'g': o.pngDir = optarg; break;
      case 't': o.text = true; break;
      case 'a': o.ansi = true; break;
      case 'c': o.chargen = optarg; break;
      case 'r': o.roms = optarg; break;
      case 'h': Out(0, "%s", kUsage); return 2;
      default: Err(0, "%s", kUsage); return 1;
    }
  }
  if (optind != argc - 1) {
    Err(0, "%s", kUsage);
    return 1;
  }
  o.path = argv[optind];
  if (!o.text && !o.ansi && !o.pngDir) (isatty(STDOUT_FILENO) ? o.ansi : o.text) = true;
  return 0;
}

// 0, or 1 with the message printed.
int LoadChargen(const std::string& path, Chargen& chargen) {
  size_t size = 0;
  switch (ChargenReadFile(path, chargen, size)) {
    case 0: return 0;
    case -99: Err(0, "zq-preview: cannot open the character ROM image %s\n", path.c_str()); return 1;
    case -3:
      Err(0, "zq-preview: %s: a character ROM image has %zu bytes, this file %zu\n", path.c_str(), kChargenSize,
          size);
      return 1;
    case kFileTooLarge:
      Err(0, "zq-preview: %s: a character ROM image has %zu bytes, this file more\n", path.c_str(), kChargenSize);
      return 1;
    default: Err(0, "zq-preview: cannot read the character ROM image %s\n", path.c_str()); return 1;
  }
}

// The ROM set in `folder` for `model`: 0, or 1 with the message printed.
int LoadRoms(const std::string& folder, machine::Model model, std::shared_ptr<const machine::RomSet>& out) {
  std::vector<std::string> refused;
  if (machine::RomSetLoad(folder, out, refused) != 0) {
    Err(0, "zq-preview: cannot read the ROM folder %s\n", folder.c_str());
    return 1;
  }
  for (const std::string& file : refused) Err(0, "zq-preview: unknown ROM image refused: %s\n", file.c_str());
  if (std::string missing; machine::RomSetCheck(*out, model, missing) != 0) {
    Err(0, "zq-preview: the ROM folder %s lacks %s\n", folder.c_str(), missing.c_str());
    return 1;
  }
  return 0;
}

// Writes the page on the screen now. 0, or 1 with the message printed.
int WritePage(const machine::Machine& m, const Options& o, const Chargen& chargen, int page, int pages) {
  const ScreenShot shot = ScreenShotOf(m);
  if (o.pngDir) {
    const std::string path = *o.pngDir + "/page-" + std::to_string(page) + ".png";
    if (PngWriteFile(path, RenderScreen(shot, chargen)) != 0) {
      Err(0, "zq-preview: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!o.text && !o.ansi) return 0;
  if (o.page == 0 && pages > 1) Out(0, "== page %d of %d ==\n", page, pages);
  if (o.text) {
    for (const std::string& line : ScreenTextLines(shot)) Out(0, "%s\n", line.c_str());
  }
  if (o.ansi) {
    for (const std::string& line : ScreenAnsiLines(shot)) Out(0, "%s\n", line.c_str());
  }
  return 0;
}

}  // namespace

int PreviewPageCount(Bytes crtFile, int& pages) {
  pages = 1;
  std::unique_ptr<CrtHeader> crt;
  std::vector<uint8_t> content;
  if (CrtReadBufAnySystem(crt, crtFile) != 0 || CrtGetContent(*crt, content) != 0) return 1;
  std::unique_ptr<ImageReader> reader = ImageReaderNew(std::string(), std::nullopt, 0);
  if (!reader || ImageOpenBuf(*reader, std::move(content)) != 0) return 1;
  const Bytes data(reader->data);
  const size_t at = reader->magicOffset;
  if (!InBounds(data.size(), at, page_header::kSize)) return 1;
  const Bytes header = data.subspan(at, page_header::kSize);
  if (header[page_header::kHeaderSize] != page_header::kSize ||
      header[page_header::kSignature] != page_header::kSignatureBytes[0] ||
      header[page_header::kSignature + 1] != page_header::kSignatureBytes[1] ||
      header[page_header::kPageCount] == 0) {
    return 1;
  }
  pages = header[page_header::kPageCount];
  return 0;
}

int PreviewMain(int argc, char** argv) {
  Options o;
  if (int rc = ParseOptions(argc, argv, o); rc != 0) return rc == 2 ? 0 : 1;
  Chargen chargen = kFontChargen;
  if (o.chargen && LoadChargen(*o.chargen, chargen) != 0) return 1;

  std::vector<uint8_t> crt;
  if (int rc = ReadFileAtMost(o.path, crt::kMaxFileSize, crt); rc != 0) {
    if (rc == kFileTooLarge) {
      Err(0, "zq-preview: %s: larger than any cartridge (%zu bytes at most)\n", o.path.c_str(), crt::kMaxFileSize);
    } else {
      Err(0, rc == -99 ? "zq-preview: cannot open %s\n" : "zq-preview: cannot read %s\n", o.path.c_str());
    }
    return 1;
  }
  const PreviewModel* model = FindModel(CrtSignatureSystem(crt));
  if (!model) {
    Err(0, "zq-preview: %s is not a CRT file\n", o.path.c_str());
    return 1;
  }
  int pages = 1;
  if (PreviewPageCount(crt, pages) != 0) {
    Err(0, "zq-preview: %s: no menu page header found, showing the first page only\n", o.path.c_str());
  }
  if (o.page > pages) {
    Err(0, "zq-preview: %s: the menu has %d page%s, no page %d\n", o.path.c_str(), pages, pages == 1 ? "" : "s",
        o.page);
    return 1;
  }

  std::shared_ptr<const machine::RomSet> roms;
  if (o.roms) {
    if (LoadRoms(*o.roms, model->model, roms) != 0) return 1;
    if (!o.chargen) (void)ChargenFromRoms(*roms, model->model, chargen);
  }
  std::unique_ptr<machine::Machine> m;
  if (machine::MachineNewWithRoms(model->model, roms, m) != 0) return 1;
  if (int rc = machine::MachineAttachCrt(*m, crt); rc != 0) {
    Err(0, "zq-preview: %s: the machine cannot plug in this cartridge (rc=%d)\n", o.path.c_str(), rc);
    return 1;
  }
  if (o.pngDir) {
    std::error_code error;
    std::filesystem::create_directories(*o.pngDir, error);
    if (error) {
      Err(0, "zq-preview: cannot create the directory %s\n", o.pngDir->c_str());
      return 1;
    }
  }

  KeyWatch watch;
  KeyWatchInstall(*m, watch);
  std::string why;
  if (RunUntilWaiting(*m, watch, kBootCycles, why) != 0) {
    Err(0, "zq-preview: no menu: %s\n", why.c_str());
    return 1;
  }
  const int last = o.page != 0 ? o.page : pages;
  for (int page = 1; page <= last; ++page) {
    if (page > 1) {
      if (TypeKey(*m, kPetsciiF7) != 0) {
        Err(0, "zq-preview: no page %d: the keyboard buffer is full\n", page);
        return 1;
      }
      if (RunUntilWaiting(*m, watch, kPageCycles, why) != 0) {
        Err(0, "zq-preview: no page %d: %s\n", page, why.c_str());
        return 1;
      }
    }
    if ((o.page == 0 || o.page == page) && WritePage(*m, o, chargen, page, pages) != 0) return 1;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Err(0, "zq-preview: cannot write the output\n");
    return 1;
  }
  return 0;
}

}  // namespace zq::preview
