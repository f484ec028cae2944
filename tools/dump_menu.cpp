/*
 * Writes a menu description from an image that has been read. DumpMenuText builds the whole text
 * in memory: heading and rebuild command, colour line, one row or comment block per entry in list
 * order, and a browser row if a page has one. The helpers translate stored bytes back into the
 * words a menu description uses, and give an empty string when there is nothing to say.
 * DumpMenuWrite saves that text, but only to a path where no file exists yet.
 */
#include "tools/dump_menu.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "carts/cart_types.h"
#include "core/file_io.h"
#include "core/verbosity.h"
#include "image/assets/embedded.h"
#include "image_format/entry_record.h"
#include "image_format/image_reader.h"
#include "image_format/menu_layout.h"
#include "menu/control_codes.h"
#include "menu/csv.h"
#include "menu/hotkeys.h"
#include "menu/menu_validate.h"
#include "menu/palette.h"

namespace zq {
namespace {

namespace rec = entry_record;
namespace ph = page_header;

// A text of the record as the menu description wrote it.
std::string RecordText(const ImageEntry& entry, int n) {
  // Text 0 is the entry's name; the help lines follow from 1.
  std::string stored;
  (void)EntryText(entry, n, entry.record.size(), stored);
  return AsciiOfPetscii(stored);
}

// The format must take exactly one unsigned value; a result over 31 characters is cut.
std::string Format(const char* format, unsigned value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The command line that rebuilds the image: the type's options, the
// hardware revision whose loader the image holds, the ROM size when the
// image is smaller than the type's ROM.
std::string Options(const ImageReader& reader) {
  const CartTypeInfo& row = CartTypeRules(reader.cartType);
  std::string options = row.options;
  if (CartTypeHasRevision(row, 1)) {
    const Bytes loader = EmbeddedCode(row.loaderRevision1);
    // The first two bytes of the embedded loader are left out of the comparison; the rest must
    // match the image from its first byte. The size test keeps std::equal from reading past the
    // image's end.
    if (loader.size() > 2 && reader.data.size() >= loader.size() - 2 &&
        std::equal(loader.begin() + 2, loader.end(), reader.data.begin()))
      options += " -R 1";
  }
  const uint32_t bank = row.bankSizeP;
  const uint32_t full = static_cast<uint32_t>(row.bankCountMax) * bank;
  // The size is given in units of 1024 bytes, and only for a whole number of banks below the full
  // ROM. For a type of 64 banks of 8192 bytes, an image of 262144 bytes gives " -s 256".
  if (bank != 0 && reader.size != 0 && reader.size < full && reader.size % bank == 0)
    options += Format(" -s %u", reader.size / 1024);
  return options;
}

// The colour line of the first page header: every colour a menu
// description can set.
std::string ColourLine(const ImageReader& reader) {
  if (reader.pages.empty()) return "";
  const uint32_t header = reader.pages.front().magicOffset;
  if (header + ph::kSize > reader.data.size()) return "";
  // Finds the header byte of a colour, or -1 if neither table lists it. The position in the table
  // is the offset in the header, so i also counts the menu rows that are passed over as not
  // variable.
  auto byteOf = [&](ColourId id) -> int {
    const std::span<const HeaderColour> menu = MenuHeaderColours();
    for (size_t i = 0; i < menu.size(); ++i)
      if (menu[i].variable && menu[i].id == id) return reader.data[header + ph::kMenuColours + i];
    const std::span<const ColourId> screen = ScreenHeaderColours();
    for (size_t i = 0; i < screen.size(); ++i)
      if (screen[i] == id) return reader.data[header + ph::kScreenColours + i];
    return -1;
  };
  std::string line;
  for (const SysVarName& var : SysVarTable()) {
    const int value = byteOf(var.id);
    if (value < 0) continue;
    // The line opens with "=" and the settings are parted by ":", as in "=A=1:B=2".
    line += line.empty() ? "=" : ":";
    line += std::string(var.name) + "=" + Format("%u", static_cast<unsigned>(value));
  }
  return line;
}

// The start keyword of a record ("" when its ZQF file says it alone).
std::string StartKeywordOf(const ImageEntry& entry) {
  const uint8_t mode = EntryByte(entry, rec::kStartMode);
  const uint16_t address = EntryWord(entry, rec::kStartAddr);
  for (const StartKeyword& k : StartKeywordTable()) {
    // Keywords that also imply a load mode or the C128 mode say more than the start byte proves,
    // so they are passed over. The first one left with this start mode decides.
    if (k.startMode != mode || k.loadMode != kLoadNone || k.c128Mode) continue;
    if (!k.address) return k.keyword;
    // A start address of $C000 gives "SYS $C000"; address 0 gives no keyword.
    return address != 0 ? Format("SYS $%04X", address) : "";
  }
  return "";
}

void AddRow(std::string& text, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) text += (i ? ";" : "") + CsvField(fields[i]);
  text += "\n";
}

}  // namespace

std::string DumpMenuText(const ImageReader& reader, const std::vector<std::string>& files) {
  std::string text = "Name;Type;File;Start\n";
  text += "# The menu of " + reader.fileName + ", dumped. Build it again with\n";
  text += "#   zq-builder " + Options(reader) + " -m <this file>\n";
  text += "# from the folder the dump ran in: the file names below are named from there.\n";
  const std::string colours = ColourLine(reader);
  if (!colours.empty()) text += colours + "\n";
  for (const ImageEntry* e = reader.head; e; e = e->next) {
    // Load mode 0 marks a text line, which has no program, file or hotkey.
    if (EntryByte(*e, rec::kLoadMode) == 0) {
      AddRow(text, {"!" + CtrlCharDecode(RecordText(*e, 0))});
      continue;
    }
    const size_t index = static_cast<size_t>(e->index);
    std::string name = RecordText(*e, 0);
    // A name the menu description would cut is taken from the ZQF file.
    if (name.size() > kEntryNameMax || name.empty()) name = "-";
    const std::string key = KeyNameOf(EntryByte(*e, rec::kKeyCode), EntryByte(*e, rec::kKeyAlt));
    // Added after the name was settled, so a replaced name keeps its hotkey, as in "{key}-".
    if (!key.empty()) name = "{" + key + "}" + name;
    // An entry without a file becomes a comment, so the description still loads without it. A
    // negative index turns into a huge one in the cast above and ends up here too.
    if (index >= files.size() || files[index].empty()) {
      text += "# " + name + ": its program could not be dumped\n";
      continue;
    }
    const std::string start = StartKeywordOf(*e);
    if (start.empty())
      AddRow(text, {name, "ZQF", files[index]});
    else
      AddRow(text, {name, "ZQF", files[index], start});
    const int help = EntryByte(*e, rec::kHelpCount);
    // The count comes from the image, so it is capped at kHelpLinesMax.
    for (int i = 1; i <= help && i <= kHelpLinesMax; ++i) {
      std::string line;
      if (EntryText(*e, i, e->record.size(), line))
        text += "# ?" + AsciiOfPetscii(line) + " (in the ZQF file)\n";
    }
  }
  for (const ImagePage& page : reader.pages) {
    if (!page.browser) continue;
    // The cartridge-form variant of the ZQ types runs from $8000.
    const bool variant =
        CartTypeRules(reader.cartType).hasVariant && EntryWord(*page.browser, rec::kLoadAddr) == 0x8000;
    text += variant ? "F1;FB1;-\n" : "F1;---;-\n";
    // One browser row is enough, however many pages have a browser.
    break;
  }
  return text;
}

int DumpMenuWrite(const ImageReader& reader, const std::vector<std::string>& files, const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    Err(0, "%s exists: the dumped menu description is not written over it\n", path.c_str());
    return 1;
  }
  const std::string text = DumpMenuText(reader, files);
  Out(0, "+++ Writing menu description: %s\n", path.c_str());
  // Cleared so that the reason reported below cannot be left over from an earlier call.
  errno = 0;
  if (WriteWholeFile(path, std::vector<uint8_t>(text.begin(), text.end())) != 0) {
    ErrSystemReason(path, "write", errno);
    return -2;
  }
  return 0;
}

}  // namespace zq
