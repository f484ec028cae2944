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

constexpr uint32_t k16K = 0x4000;
constexpr uint32_t kVectorsAt = loader::kUltimaxVectorsImageOffset;
constexpr uint32_t kVectorsSize = loader::kUltimaxVectorsSize;
constexpr uint32_t kOffsetLimit = 0xFFFF;  // menuOffset, browserOffset and programOffset are 16 bits

// "%dK:" and the free bytes of a ROM of k KB (k above 8192 counts as bytes).
std::string FreeAmount(uint32_t k, uint32_t imageSize) {
  if (k > 8192) k /= 1024;
  uint64_t rom = static_cast<uint64_t>(k) * 1024;
  char buf[48];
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
uint32_t FixedAreaLimit(const FPropList& list) {
  const CartTypeInfo& rules = CartTypeRules(list.cartType);
  uint32_t limit = kOffsetLimit;
  if (rules.programStart != 0)
    limit = std::min<uint32_t>(limit, list.ultimaxVectors.set && rules.ultimaxVectors ? kVectorsAt
                                                                                      : rules.programStart);
  const BankGeometry bank = BankGeometryOf(*list.cprop);
  if (bank.stepped) limit = std::min<uint32_t>(limit, BankRun(bank, 0));
  return limit;
}

Bytes Content(const FPropNode& node) {
  return node.content ? Bytes(node.content, node.bufferSize) : Bytes();
}

void Report(const FPropList& list, const MenuBlockInfo& info) {
  const CartProp& c = *list.cprop;
  Out(0, "System Type:        %s\n", SystemTypeName(list.systemType));
  Out(0, "Cartridge Type:     %s\n", CartTypeName(list.cartType));
  if (list.revision != 0) Out(0, "HW revision:        %d\n", list.revision);
  Out(0, "Image File:         %s\n", list.imageFileName.c_str());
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
void ExplainTooBig(const FPropList& list, uint32_t usedBytes, uint32_t capacity) {
  Err(0, "the image needs $%X bytes, $%X more than the %s holds\n", usedBytes, usedBytes - capacity,
      CartTypeName(list.cartType));
  ImagePos pos;
  ImagePosInit(pos, *list.cprop);
  for (const FPropNode* node = list.head; node; node = node->next) {
    if (!node->csvRow || node->effectiveSize == 0) continue;
    ImagePosSetPhysical(pos, static_cast<uint32_t>(node->imageOffset));
    if (static_cast<uint64_t>(pos.logical) + node->effectiveSize <= capacity) continue;
    if (node->csvRow->line > 0)
      Err(0, "%s: the first entry that does not fit: %s\n", CsvRowPlace(list.csvFileName, *node->csvRow).c_str(),
          node->name.c_str());
    break;
  }
  const CartTypeInfo& own = CartTypeRules(list.cartType);
  CartProp full;
  if (list.cprop->romSizeSet != 0 && CartPropInit(full, 0, list.cartType) == 0 &&
      ImageCapacity(full, list.cartType) >= usedBytes) {
    const uint32_t bank = own.bankSizeP != 0 ? own.bankSizeP : 1;
    const uint32_t logical = own.bankSizeL != 0 ? own.bankSizeL : bank;
    const uint32_t banks = (usedBytes + logical - 1) / logical;
    Err(0, "it fits in %u banks of the %s: -s %uK\n", banks, own.longName, banks * bank / 1024);
    return;
  }
  std::string larger;
  size_t count = 0;
  const CartTypeInfo* table = CartTypeTable(count);
  for (size_t i = 0; i < count; ++i) {
    const CartTypeInfo& row = table[i];
    if (row.system != list.systemType || row.code == list.cartType) continue;
    CartProp other;
    if (CartPropInit(other, 0, row.code) != 0 || ImageCapacity(other, row.code) < usedBytes) continue;
    larger += larger.empty() ? "" : ", ";
    larger += row.longName;
  }
  if (!larger.empty())
    Err(0, "a larger cartridge type holds it: %s\n", larger.c_str());
  else
    Err(0, "no cartridge type of this computer holds it: leave entries out\n");
}

}  // namespace

std::string ImageSizeLine(int32_t cartType, uint32_t imageSize, uint32_t romSizeSet) {
  const SizeLine& rule = CartTypeRules(cartType).sizeLine;
  char head[64];
  if (!rule.showsFree) {
    std::snprintf(head, sizeof head, "Image size:         $%X \n", imageSize);
    return head;
  }
  std::snprintf(head, sizeof head, rule.blankAfterFree ? "Image size:         $%X    (free: "
                                                       : "Image size:         $%X    (free:",
                imageSize);
  std::string line = head;
  if (rule.usesRomSizeSet && romSizeSet != 0) {
    line += FreeAmount(romSizeSet, imageSize);
  } else {
    for (size_t i = 0; i < std::size(rule.freeKb) && rule.freeKb[i] != 0; ++i) {
      if (i > 0) line += "  ";
      line += FreeAmount(rule.freeKb[i], imageSize);
    }
  }
  return line + ")\n";
}

int BuildMenuBlock(FPropList& list) {
  if (!list.cprop || !list.loaderNode) return -2;
  const CartProp& cprop = *list.cprop;
  const CartTypeInfo& rules = CartTypeRules(list.cartType);
  uint32_t browserLength = 0;
  FPropNode* browser = MenuBrowser(list, browserLength);
  ImageWriter writer;

  list.entriesPerPage = list.hasHelpLines ? 36 : 42;
  MenuBlockInfo info;
  int rc = MenuPagesNew(list, info);
  if (rc != 0) return rc;

  const FPropNode& loader = *list.loaderNode;
  const uint64_t fixedEnd = static_cast<uint64_t>(loader.effectiveSize) + info.size + browserLength;
  const uint32_t fixedLimit = FixedAreaLimit(list);
  if (fixedEnd > fixedLimit) {
    Err(0, "** error: loader, menu and file browser are too big: $%llX bytes, max: $%X\n",
        static_cast<unsigned long long>(fixedEnd), fixedLimit);
    return -2;
  }
  list.menuOffset = static_cast<uint16_t>(loader.effectiveSize);
  list.browserOffset = static_cast<uint16_t>(list.menuOffset + info.size);
  list.programOffset = static_cast<uint16_t>(list.browserOffset + browserLength);
  Out(4, "MenuBlock: pages=%d, entries=%d, progs=%d, progsize=$%X, offs=$%X, size=$%X\n", info.pageCount,
      info.entryCount, info.progCount, info.progSize, list.menuOffset, info.size);

  rc = MenuBlockEncode(list, info);
  if (rc != 0) return rc;
  Report(list, info);

  // The image ends behind the last program, and never before the items in
  // front of the programs.
  const bool vectors = rules.ultimaxVectors && list.ultimaxVectors.set;
  const uint32_t frontEnd = vectors ? k16K : static_cast<uint32_t>(fixedEnd);
  const uint32_t imageSize = std::max(info.imageEnd, frontEnd);
  const uint32_t usedBytes = std::max(info.logicalEnd, frontEnd);
  Out(0, "%s", ImageSizeLine(list.cartType, imageSize, cprop.romSizeSet).c_str());
  const uint32_t capacity = ImageCapacity(cprop, list.cartType);
  if (usedBytes > capacity) {
    Err(0, "** error: image file is too big, ROM size max: $%X\n", capacity);
    ExplainTooBig(list, usedBytes, capacity);
    return -2;
  }

  if (ImageWriterOpen(writer, list, imageSize) != 0) return -2;
  Out(3, "\n-- Image Items -----   Offs Bank-Offs Length Load CT  \n");
  ListImageEntry(list, nullptr, "ZQ-Loader", loader);
  if (ImageWriteBlock(writer, Content(loader), loader.effectiveSize, &loader) != 0) return -9;
  ListImageItem(list, nullptr, "ZQ-Menu", list.menuOffset, info.size, -1, nullptr);
  if (ImageWriteBlock(writer, info.data, info.size, nullptr) != 0) return -9;
  if (browserLength != 0) {
    ListImageEntry(list, "F1 ", "ZQ-FB", *browser);
    if (ImageWriteBlock(writer, Content(*browser), browserLength, browser) != 0) return -9;
  }
  if (vectors) {
    (void)ImageFillGap(writer, kVectorsAt - writer.pos.physical);  // the limit keeps this positive
    ListImageItem(list, nullptr, "Ultimax Vectors", writer.pos.physical, kVectorsSize, -1, nullptr);
    if (ImageWriteBlock(writer, list.ultimaxVectors.bytes, kVectorsSize, nullptr) != 0) return -9;
  }
  for (FPropNode* node = list.head; node; node = node->next) {
    if (!node->csvRow || node->entryType == kEntryText) continue;
    char label[4] = {static_cast<char>(node->keyLabel < 0x20 ? '-' : node->keyLabel), ' ', ' ', 0};
    ListImageEntry(list, label, node->name.c_str(), *node);
    if (ImageWriteBlock(writer, Content(*node), node->effectiveSize, node) != 0) return -9;
  }
  return ImageWriteFiles(writer);
}

}  // namespace zq
