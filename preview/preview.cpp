/*
 * Turns a CRT file into pictures or text of its menu pages. The file is read twice over: the image
 * reader counts the pages from the headers, then the emulated machine boots the same bytes and is
 * driven from page to page with typed F7 keys. The count comes first because the run itself only
 * shows that the program waits for a key, not how many pages there are. Each step reports its own
 * failure on the error stream and ends the program with exit code 1.
 */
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

#include "cli/command_line.h"
#include "core/file_io.h"
#include "core/fprop.h"
#include "core/number.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "image_format/menu_layout.h"
#include "machine/machine.h"
#include "machine/rom_set.h"
#include "preview/charset.h"
#include "preview/menu_run.h"
#include "preview/png_file.h"
#include "preview/screen_shot.h"
#include "image_format/image_reader.h"

namespace zq::preview {

namespace {


// The computers a CRT file can be made for: the machine boots each.
struct PreviewModel {
  int32_t system;
  machine::Model model;
};
// Ties the system number found in the CRT signature to the machine that boots it. A system without
// a row here is refused by PreviewMain.
constexpr PreviewModel kModels[] = {
    {kSystemC64, machine::Model::kC64},
    {kSystemC128, machine::Model::kC128},
    {kSystem264, machine::Model::k264},
};

// Null when no row matches; the result points into the constant table and needs no freeing.
const PreviewModel* FindModel(int32_t system) {
  for (const PreviewModel& model : kModels) {
    if (model.system == system) return &model;
  }
  return nullptr;
}

// The output switches are independent: PNG files, text and ANSI can all be asked for in one run.
// The optionals record whether an option was given at all.
struct Options {
  std::string path;
  int page = 0;  // 0 = every page
  std::optional<std::string> pngDir;
  bool text = false;
  bool ansi = false;
  std::optional<std::string> chargen;
  std::optional<std::string> roms;
};

enum PreviewOption : int { kPage = 1, kPng, kText, kAnsi, kChargen, kRoms };

constexpr CliOption kOptions[] = {
    {.id = kPage, .longName = "page", .value = "N", .help = "write page N only"},
    {.id = kPng, .longName = "png", .value = "DIR", .help = "one PNG file per page in DIR (made when missing)"},
    {.id = kText, .longName = "text", .help = "the pages as UTF-8 text"},
    {.id = kAnsi, .longName = "ansi", .help = "the pages in colour for a terminal"},
    {.id = kChargen, .longName = "chargen", .value = "FILE", .help = "draw with the glyphs of a character ROM image"},
    {.id = kRoms, .longName = "roms", .value = "DIR", .help = "boot on the computers' own ROM images in DIR"},
};

constexpr CliProgram kProgram = {
    .name = "zq-preview",
    .operands = "FILE.crt",
    .summary = "Shows the menu pages of a cartridge image: on a terminal, as text or as PNG files.",
    .version = "1.16",
    .options = kOptions,
};

// 0 run; 1 usage error (reported); 2 help or version shown.
int ParseOptions(int argc, char** argv, Options& o) {
  CliParser cli;
  CliBegin(cli, kProgram, argc, argv);
  for (int opt; (opt = CliNext(cli)) != kCliDone;) {
    const char* optarg = cli.value;
    switch (opt) {
      case kPage: {
        const std::string_view text(optarg);
        const ParsedNumber n = ParseNumber(text);
        // The whole argument has to be a number: "3x" is refused because one character is left
        // over. Zero is refused too, since a page of 0 stands for every page in Options.
        if (n.consumed == 0 || n.consumed != text.size() || n.value < 1 || n.value > 255) {
          Err(0, "zq-preview: bad page number \"%s\"\n", optarg);
          return 1;
        }
        o.page = static_cast<int>(n.value);
        break;
      }
      case kPng: o.pngDir = optarg; break;
      case kText: o.text = true; break;
      case kAnsi: o.ansi = true; break;
      case kChargen: o.chargen = optarg; break;
      case kRoms: o.roms = optarg; break;
      // The parser has stopped by itself; its exit code tells help or version (0) from a usage
      // error.
      default: return cli.exitCode == 0 ? 2 : 1;  // kCliStop
    }
  }
  const std::vector<std::string> operands = CliOperands(cli);
  if (operands.size() != 1) return CliUsageError(kProgram, "give exactly one CRT file");
  o.path = operands.front();
  // On a terminal the pages come in colour, unless NO_COLOR asks for none.
  if (!o.text && !o.ansi && !o.pngDir) (isatty(STDOUT_FILENO) && !CliNoColour() ? o.ansi : o.text) = true;
  return 0;
}
// 0, or 1 with the message printed.
int LoadChargen(const std::string& path, Chargen& chargen) {
  // Filled only once the file has been read, which is the case in the -3 branch that prints it.
  size_t size = 0;
  switch (ChargenReadFile(path, chargen, size)) {
    case 0: return 0;
    case -99: Err(0, "zq-preview: cannot open the character ROM image %s\n", path.c_str()); return 1;
    case -3:
      Err(0, "zq-preview: %s: a character ROM image has %zu bytes, this file %zu\n", path.c_str(), kChargenSize,
          size);
      return 1;
    // The read gave up at the limit, so the real size is unknown and the message says only "more".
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
  // A refused file is only a warning. The folder is rejected below only if something that `model`
  // needs is missing, so stray files in it do no harm.
  for (const std::string& file : refused) Err(0, "zq-preview: unknown ROM image refused: %s\n", file.c_str());
  if (std::string missing; machine::RomSetCheck(*out, model, missing) != 0) {
    Err(0, "zq-preview: the ROM folder %s lacks %s\n", folder.c_str(), missing.c_str());
    return 1;
  }
  return 0;
}

// Writes the page on the screen now. 0, or 1 with the message printed.
int WritePage(const machine::Machine& m, const Options& o, const Chargen& chargen, int page, int pages) {
  // One shot serves all the outputs, so the PNG file and the text of a page show the same screen.
  const ScreenShot shot = ScreenShotOf(m);
  if (o.pngDir) {
    const std::string path = *o.pngDir + "/page-" + std::to_string(page) + ".png";
    if (PngWriteFile(path, RenderScreen(shot, chargen)) != 0) {
      Err(0, "zq-preview: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!o.text && !o.ansi) return 0;
  // The heading appears only when several pages go to standard output; with --page, or a menu of
  // one page, the text stands alone.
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

int PreviewPageCount(Bytes crtFile, const std::string& fileName, int& pages) {
  // Set first, so that every failure return leaves 1 in `pages`.
  pages = 1;
  std::unique_ptr<ImageReader> reader = ImageReaderNew(fileName, std::nullopt, 0);
  if (!reader) return -2;
  // The reading zq-report makes (ReportReadBuf): the CRT file's packets as
  // the raw image, its loader, the whole chain of page headers and every
  // record. Its messages are diagnostics, never page text.
  const bool was = SetOutToErrors(true);
  // The reader gets its own copy of the bytes; the caller still needs the original to plug into
  // the machine. Output is switched back before `rc` is looked at, so a refusal does not leave
  // later page text going to the error stream.
  const int rc = ImageReadAny(*reader, std::vector<uint8_t>(crtFile.begin(), crtFile.end()));
  (void)SetOutToErrors(was);
  if (rc != 0) return rc;
  pages = static_cast<int>(reader->pages.size());
  return 0;
}

int PreviewMain(int argc, char** argv) {
  Options o;
  // ParseOptions returns 2 when help or version was shown, which is a success for the shell.
  if (int rc = ParseOptions(argc, argv, o); rc != 0) return rc == 2 ? 0 : 1;
  // Glyphs are chosen in three steps: the preview's own set is the start, a --chargen file
  // replaces it, and without that file the --roms folder's character ROM does.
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
  if (const int rc = PreviewPageCount(crt, o.path, pages); rc != 0) {
    Err(0, "zq-preview: %s: not a menu image (rc=%d)\n", o.path.c_str(), rc);
    return 1;
  }
  // Checked before the boot, so that a page the menu does not have is refused without running the
  // machine.
  if (o.page > pages) {
    Err(0, "zq-preview: %s: the menu has %d page%s, no page %d\n", o.path.c_str(), pages, pages == 1 ? "" : "s",
        o.page);
    return 1;
  }

  std::shared_ptr<const machine::RomSet> roms;
  if (o.roms) {
    if (LoadRoms(*o.roms, model->model, roms) != 0) return 1;
    // The result can be ignored because a failure leaves `chargen` untouched, and the pages are
    // then drawn with the preview's own set.
    if (!o.chargen) (void)ChargenFromRoms(*roms, model->model, chargen);
  }
  std::unique_ptr<machine::Machine> m;
  if (machine::MachineNewWithRoms(model->model, roms, m) != 0) return 1;
  if (int rc = machine::MachineAttachCrt(*m, crt); rc != 0) {
    Err(0, "zq-preview: %s: the machine cannot plug in this cartridge (rc=%d)\n", o.path.c_str(), rc);
    return 1;
  }
  // The directory is made before the boot, so a bad path fails at once and not after millions of
  // emulated cycles.
  if (o.pngDir) {
    std::error_code error;
    std::filesystem::create_directories(*o.pngDir, error);
    if (error) {
      Err(0, "zq-preview: cannot create the directory %s\n", o.pngDir->c_str());
      return 1;
    }
  }

  KeyWatch watch;
  // Has to come before the first run: it sets the breakpoint on GETIN, without which
  // RunUntilWaiting would never count a poll and would run to its cycle limit. `watch` is used
  // again by every later run.
  KeyWatchInstall(*m, watch);
  std::string why;
  if (RunUntilWaiting(*m, watch, kBootCycles, why) != 0) {
    Err(0, "zq-preview: no menu: %s\n", why.c_str());
    return 1;
  }
  // Pages can only be reached in turn, so the loop always starts at 1 and stops at the last one
  // wanted. With --page 3 on a menu of 5 pages, F7 is typed twice and only page 3 is written.
  const int last = o.page != 0 ? o.page : pages;
  for (int page = 1; page <= last; ++page) {
    if (page > 1) {
      if (TypeKey(*m, kPetsciiF7) != 0) {
        Err(0, "zq-preview: no page %d: the keyboard buffer is full\n", page);
        return 1;
      }
      // RunUntilWaiting clears the count of empty polls when it starts, so the polls that showed
      // the previous page was up do not count for this one. Each turn has its own limit of
      // kPageCycles.
      if (RunUntilWaiting(*m, watch, kPageCycles, why) != 0) {
        Err(0, "zq-preview: no page %d: %s\n", page, why.c_str());
        return 1;
      }
    }
    if ((o.page == 0 || o.page == page) && WritePage(*m, o, chargen, page, pages) != 0) return 1;
  }
  // Standard output is buffered, so a full disk may show only at the flush; ferror also catches a
  // write that failed earlier. Without this test, cut-off output would end with exit code 0.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Err(0, "zq-preview: cannot write the output\n");
    return 1;
  }
  return 0;
}

}  // namespace zq::preview
