// The image as a whole: loader, menu block, file browser, EasyFlash
// vectors and programs, the front-area limits and the report.
#include "image/image_assembly.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/verbosity.h"
#include "image_format/bank_buffer.h"
#include "image_format/bank_geometry.h"
#include "carts/cart_types.h"
#include "image_format/loader_layout.h"
#include "image_format/menu_layout.h"
#include "image/menu_pages.h"
#include "menu/csv.h"

namespace zq {
namespace {

namespace ph = page_header;

// Builds the image in two passes that share a PlacedImage. PlaceImage fixes where loader, menu,
// browser and programs go, has the menu block encoded with those places, prints the report and
// compares the size with the cartridge's capacity. WriteImage then sends the same items in the
// same order to a bank writer, so it needs the PlacedImage and the entries of a PlaceImage call
// that returned 0. Sizes come in two kinds: physical offsets describe the image file, while
// logical ones are what the capacity is compared with.
constexpr uint32_t k16K = 0x4000;
constexpr uint32_t kVectorsAt = loader::kUltimaxVectorsImageOffset;
constexpr uint32_t kVectorsSize = loader::kUltimaxVectorsSize;
constexpr uint32_t kOffsetLimit = 0xFFFF;  // menuOffset, browserOffset and programOffset are 16 bits

// "%dK:" and the free bytes of a ROM of k KB (k above 8192 counts as bytes).
std::string FreeAmount(uint32_t k, uint32_t imageSize) {
  // The requested ROM size arrives in bytes but the type's own size list is in KB, and this brings
  // both to KB: 524288 becomes 512, while 512 stays as it is.
  if (k > 8192) k /= 1024;
  uint64_t rom = static_cast<uint64_t>(k) * 1024;
  char buf[48];
  // For 512K the ROM is $80000 bytes: an image of $60000 prints 512K:$20000, one of exactly $80000
  // prints 512K:$0, and a larger one prints dashes, as the unsigned difference would wrap.
  if (rom < imageSize)
    std::snprintf(buf, sizeof buf, "%dK:-----", static_cast<int>(k));
  else
    std::snprintf(buf, sizeof buf, "%dK:$%X", static_cast<int>(k), static_cast<unsigned>(rom - imageSize));
  return buf;
}

// Loader, menu block and file browser must end here: below 64K; on
// EasyFlash before the vectors (or the first program); on a cartridge with
// a hole or bank tail before it, as the loader reads its menu through the
// bank window.
uint32_t FixedAreaLimit(const BuildCart& cart, const LoaderCode& code) {
  const CartTypeInfo& rules = *cart.row;
  // Starts from what a 16-bit offset can hold; the rules below can only lower it, so a cartridge
  // that meets several of them gets the tightest.
  uint32_t limit = kOffsetLimit;
  if (rules.programStart != 0)
    limit = std::min<uint32_t>(limit, code.ultimaxVectors.set && rules.ultimaxVectors ? kVectorsAt
                                                                                      : rules.programStart);
  const BankGeometry bank = BankGeometryOf(cart.geometry);
  if (bank.stepped) limit = std::min<uint32_t>(limit, BankRun(bank, 0));
  return limit;
}

// Borrows the node's buffer, so the node must outlive the result. The view spans bufferSize, which
// is why callers pass the length to write separately.
Bytes Content(const FPropNode& node) {
  return node.content ? Bytes(node.content, node.bufferSize) : Bytes();
}

// Lines for effective, logical and requested sizes appear only where they differ from the maximum
// or physical figure, or were set at all, so a missing line means there is nothing special to
// tell.
void Report(const BuildSettings& settings, const BuildCart& cart, const MenuBlockInfo& info) {
  const CartProp& c = cart.geometry;
  Out(0, "System Type:        %s\n", SystemTypeName(settings.systemType));
  Out(0, "Cartridge Type:     %s\n", cart.row->longName);
  if (settings.revision != 0) Out(0, "HW revision:        %d\n", settings.revision);
  Out(0, "Image File:         %s\n", settings.imageFileName.c_str());
  Out(1, "Bank count max:     %d\n", c.bankCountMax);
  if (c.bankCountEff != c.bankCountMax) Out(1, "Bank count eff.:    %d\n", c.bankCountEff);
  Out(1, "Bank size physical: $%X\n", c.bankSizeP);
  if (c.bankSizeL != c.bankSizeP) Out(1, "Bank size logical:  $%X\n", c.bankSizeL);
  Out(1, "ROM size max:       $%X\n", c.romSizeMax);
  if (c.romSizeSet != 0) Out(1, "ROM size set:       $%X\n", c.romSizeSet);
  if (c.romSizeEff != c.romSizeMax) Out(1, "ROM size effective: $%X\n", c.romSizeEff);
  Out(1, "Menu pages:         %d\n", info.pageCount);
  Out(1, "Menu entries:       %d\n", info.entryCount);
  Out(1, "Menu programs:      %d\n", info.progCount);
  Out(1, "Menu size:          $%X\n", info.size);
}

// Says by how much an image is too big, which entry first did not fit, and
// what would hold it: the type's full size when a smaller one was asked for,
// else the larger types of the same computer.
void ExplainTooBig(const BuildSettings& settings, const BuildCart& cart, const FPropList& entries,
                   uint32_t usedBytes, uint32_t capacity) {
  const CartTypeInfo& own = *cart.row;
  // The subtraction is unsigned, so the caller must have found usedBytes above capacity first.
  Err(0, "the image needs $%X bytes, $%X more than the %s holds\n", usedBytes, usedBytes - capacity,
      own.longName);
  ImagePos pos;
  ImagePosInit(pos, cart.geometry);
  for (const FPropNode* node = entries.head; node; node = node->next) {
    if (!node->csvRow || node->effectiveSize == 0) continue;
    // The entry's offset is physical but capacity counts logical bytes, so the position is
    // converted before the comparison. With a capacity of $8000, an entry at logical $7F00 with
    // $200 bytes ends at $8100 and is the one named.
    ImagePosSetPhysical(pos, static_cast<uint32_t>(node->imageOffset));
    if (static_cast<uint64_t>(pos.logical) + node->effectiveSize <= capacity) continue;
    if (node->csvRow->line > 0)
      Err(0, "%s: the first entry that does not fit: %s\n", CsvRowPlace(settings.csvFileName, *node->csvRow).c_str(),
          node->name.c_str());
    // The search ends at the first entry past the capacity, even when its row has no line number
    // to print.
    break;
  }
  // Passing 0 as requested size gives the type's full geometry, so this advice is given only when
  // a smaller ROM was asked for and the full one would do.
  CartProp full;
  if (cart.geometry.romSizeSet != 0 && CartPropInit(full, 0, settings.cartType) == 0 &&
      ImageCapacity(full, own) >= usedBytes) {
    // A bank size of zero is replaced so that the division below has a divisor.
    const uint32_t bank = own.bankSizeP != 0 ? own.bankSizeP : 1;
    const uint32_t logical = own.bankSizeL != 0 ? own.bankSizeL : bank;
    // Rounds up to whole banks by logical size, but the -s value counts their physical size. With
    // both at $2000, $12001 bytes need 10 banks, which gives 80K.
    const uint32_t banks = (usedBytes + logical - 1) / logical;
    Err(0, "it fits in %u banks of the %s: -s %uK\n", banks, own.longName, banks * bank / 1024);
    return;
  }
  std::string larger;
  size_t count = 0;
  const CartTypeInfo* table = CartTypeTable(count);
  for (size_t i = 0; i < count; ++i) {
    const CartTypeInfo& row = table[i];
    if (row.system != settings.systemType || row.code == settings.cartType) continue;
    CartProp other;
    // Candidates are measured at their full size too, and the same logical byte count is held
    // against each one's own capacity.
    if (CartPropInit(other, 0, row.code) != 0 || ImageCapacity(other, row) < usedBytes) continue;
    larger += larger.empty() ? "" : ", ";
    larger += row.longName;
  }
  if (!larger.empty())
    Err(0, "a larger cartridge type holds it: %s\n", larger.c_str());
  else
    Err(0, "no cartridge type of this computer holds it: leave entries out\n");
}

}  // namespace

std::string ImageSizeLine(const CartTypeInfo& cart, uint32_t imageSize, uint32_t romSizeSet) {
  const SizeLine& rule = cart.sizeLine;
  char head[64];
  if (!rule.showsFree) {
    std::snprintf(head, sizeof head, "Image size:         $%X \n", imageSize);
    return head;
  }
  // The two formats differ only in the blank after the colon.
  std::snprintf(head, sizeof head, rule.blankAfterFree ? "Image size:         $%X    (free: "
                                                       : "Image size:         $%X    (free:",
                imageSize);
  std::string line = head;
  // A requested size replaces the type's list of sizes, so the line then shows one free amount
  // instead of several.
  if (rule.usesRomSizeSet && romSizeSet != 0) {
    line += FreeAmount(romSizeSet, imageSize);
  } else {
    // The list ends at its first zero or, when completely filled, at the end of the array.
    for (size_t i = 0; i < std::size(rule.freeKb) && rule.freeKb[i] != 0; ++i) {
      if (i > 0) line += "  ";
      line += FreeAmount(rule.freeKb[i], imageSize);
    }
  }
  return line + ")\n";
}

int PlaceImage(const BuildSettings& settings, const BuildCart& cart, FPropList& entries, const LoaderCode& code,
               PlacedImage& placed) {
  if (!cart.row || !code.loaderNode) return -2;
  const CartProp& cprop = cart.geometry;
  const CartTypeInfo& rules = *cart.row;
  // Clears what an earlier layout may have left, so it must come before the browser and page
  // fields are filled.
  placed = PlacedImage{};
  placed.browser = MenuBrowser(entries, code, placed.browserLength);
  const uint32_t browserLength = placed.browserLength;

  // Set before the pages are made, because MenuPagesNew receives it inside placed. Help lines cost
  // six entries a page.
  placed.entriesPerPage = entries.hasHelpLines ? 36 : 42;
  int rc = MenuPagesNew(entries, placed);
  if (rc != 0) return rc;
  const MenuBlockInfo& info = placed.menu;

  const FPropNode& loader = *code.loaderNode;
  // Summed in 64 bits so that large sizes can't wrap around and pass the limit check.
  const uint64_t fixedEnd = static_cast<uint64_t>(loader.effectiveSize) + info.size + browserLength;
  const uint32_t fixedLimit = FixedAreaLimit(cart, code);
  if (fixedEnd > fixedLimit) {
    Err(0, "** error: loader, menu and file browser are too big: $%llX bytes, max: $%X\n",
        static_cast<unsigned long long>(fixedEnd), fixedLimit);
    return -2;
  }
  // The check above keeps the sum within 16 bits, so these casts lose nothing. A loader of $1000,
  // a menu of $800 and a browser of $A00 give offsets $1000, $1800 and $2200.
  placed.menuOffset = static_cast<uint16_t>(loader.effectiveSize);
  placed.browserOffset = static_cast<uint16_t>(placed.menuOffset + info.size);
  placed.programOffset = static_cast<uint16_t>(placed.browserOffset + browserLength);
  Out(4, "MenuBlock: pages=%d, entries=%d, progs=%d, progsize=$%X, offs=$%X, size=$%X\n", info.pageCount,
      info.entryCount, info.progCount, info.progSize, placed.menuOffset, info.size);

  // Needs the three offsets just set, and must run before the sizes below, which use the ends of
  // the placed programs.
  rc = MenuBlockEncode(settings, cart, entries, placed);
  if (rc != 0) return rc;
  Report(settings, cart, info);

  // The image ends behind the last program, and never before the items in
  // front of the programs.
  placed.ultimaxVectors = rules.ultimaxVectors && code.ultimaxVectors.set;
  // With vectors the front area reaches to the end of the first 16K, even if loader, menu and
  // browser stop far earlier or the menu has no programs.
  const uint32_t frontEnd = placed.ultimaxVectors ? k16K : static_cast<uint32_t>(fixedEnd);
  placed.imageSize = std::max(info.imageEnd, frontEnd);
  placed.usedBytes = std::max(info.logicalEnd, frontEnd);
  Out(0, "%s", ImageSizeLine(rules, placed.imageSize, cprop.romSizeSet).c_str());
  const uint32_t capacity = ImageCapacity(cprop, rules);
  // An image that fills the capacity exactly is accepted. ExplainTooBig relies on this test and on
  // the entry places set during encoding.
  if (placed.usedBytes > capacity) {
    Err(0, "** error: image file is too big, ROM size max: $%X\n", capacity);
    ExplainTooBig(settings, cart, entries, placed.usedBytes, capacity);
    return -2;
  }
  return 0;
}

int WriteImage(const BuildSettings& settings, const BuildCart& cart, const FPropList& entries,
               const LoaderCode& code, const PlacedImage& placed) {
  if (!cart.row || !code.loaderNode) return -2;
  const CartProp& geometry = cart.geometry;
  const FPropNode& loader = *code.loaderNode;
  const FPropNode* browser = placed.browser;
  const MenuBlockInfo& info = placed.menu;
  ImageWriter writer;
  // The blocks below are appended at the writer's current position, so their order must match the
  // offsets that PlaceImage handed out.
  if (ImageWriterOpen(writer, settings, cart, placed.imageSize) != 0) return -2;
  Out(3, "\n-- Image Items -----   Offs Bank-Offs Length Load CT  \n");
  ListImageEntry(geometry, nullptr, "ZQ-Loader", loader);
  if (ImageWriteBlock(writer, Content(loader), loader.effectiveSize, &loader) != 0) return -9;
  ListImageItem(geometry, nullptr, "ZQ-Menu", placed.menuOffset, info.size, -1, nullptr);
  if (ImageWriteBlock(writer, info.data, info.size, nullptr) != 0) return -9;
  if (placed.browserLength != 0 && browser) {
    ListImageEntry(geometry, "F1 ", "ZQ-FB", *browser);
    if (ImageWriteBlock(writer, Content(*browser), placed.browserLength, browser) != 0) return -9;
  }
  // The browser or menu ends somewhere before the vectors, so the space between is filled to bring
  // the writer to their fixed address.
  if (placed.ultimaxVectors) {
    (void)ImageFillGap(writer, kVectorsAt - writer.pos.physical);  // the limit keeps this positive
    ListImageItem(geometry, nullptr, "Ultimax Vectors", writer.pos.physical, kVectorsSize, -1, nullptr);
    if (ImageWriteBlock(writer, code.ultimaxVectors.bytes, kVectorsSize, nullptr) != 0) return -9;
  }
  for (const FPropNode* node = entries.head; node; node = node->next) {
    // Skips the rows without a program, which take no room in the image.
    if (!node->csvRow || node->entryType == kEntryText) continue;
    // Builds a three-column label: key A gives A and two blanks, and a control code or zero shows
    // as a dash.
    char label[4] = {static_cast<char>(node->keyLabel < 0x20 ? '-' : node->keyLabel), ' ', ' ', 0};
    ListImageEntry(geometry, label, node->name.c_str(), *node);
    if (ImageWriteBlock(writer, Content(*node), node->effectiveSize, node) != 0) return -9;
  }
  // Reached only when no block failed, so an incomplete bank buffer never gets to the output step.
  return ImageWriteFiles(writer);
}

}  // namespace zq
