// Choosing the loader and file-browser code of a build, and completing the
// cartridge geometry from the loader.
#include "image/loader_code.h"

#include <algorithm>

#include "core/verbosity.h"
#include "formats/program_loader.h"
#include "menu/entry_rules.h"
#include "image/assets/embedded.h"
#include "image_format/bank_geometry.h"
#include "image_format/loader_layout.h"

namespace zq {
namespace {

constexpr uint16_t kCartridgeAddr = 0x8000;
// A cartridge-form browser runs from the cartridge's RAM in 8K mode (the
// menu selects that mode with the RAM read and restarts through the KERNAL
// reset); a browser loaded into C64 RAM runs with the cartridge off.
constexpr uint32_t kCartridgeConfig = 0x60;
constexpr uint32_t kProgramConfig = 0xC0;

// A new node for the computer `systemType` owned by `code`, or null.
FPropNode* NewCodeNode(LoaderCode& code, int32_t systemType) {
  std::unique_ptr<FPropNode> node;
  if (FPropNodeNew(systemType, node) != 0 || !node) return nullptr;
  code.nodes.push_back(std::move(node));
  return code.nodes.back().get();
}

void TakeEmbedded(FPropNode& node, Bytes code) {
  node.fileData.assign(code.begin(), code.end());
  node.fileSize = static_cast<uint32_t>(node.fileData.size());
}

// Reads `name` into a fresh node; on failure the node is replaced by a fresh
// one, so that nothing of the failed attempt remains. True when read.
bool ReadCodeFile(LoaderCode& code, int32_t systemType, FPropNode*& node, const char* name) {
  if (FPropReadFile(name, *node) == 0) return true;
  code.nodes.pop_back();
  node = NewCodeNode(code, systemType);
  return false;
}

int Fatal(const char* message) {
  Err(0, "%s", message);
  return kResultFatal;
}

}  // namespace

int ReadLoaderCode(const BuildSettings& settings, BuildCart& cart, LoaderCode& code) {
  const CartTypeInfo& rules = *cart.row;
  return ReadLoaderCodeWith(settings, cart, code,
                            EmbeddedCode(settings.revision == 1 ? rules.loaderRevision1 : rules.loader));
}

int ReadLoaderCodeWith(const BuildSettings& settings, BuildCart& cart, LoaderCode& code, Bytes embedded) {
  const CartTypeInfo& rules = *cart.row;
  FPropNode* node = NewCodeNode(code, settings.systemType);
  if (!node) return Fatal("error creating ZQ-Loader object.\n");
  if (ReadCodeFile(code, settings.systemType, node, rules.loaderFile)) {
    Out(3, "read startcode okay: %s\n", rules.loaderFile);
  } else {
    if (!node) return Fatal("error creating ZQ-Loader object.\n");
    TakeEmbedded(*node, embedded);
    node->fileKind = kFilePrg;
    node->entryType = kEntryPrg;
    if (rules.ultimaxVectors && node->fileSize >= 2 + loader::kUltimaxVectorsFromEnd) {
      UltimaxVectors& v = code.ultimaxVectors;
      v.set = true;
      v.offset = node->fileSize - static_cast<uint32_t>(loader::kUltimaxVectorsFromEnd);
      std::copy_n(node->fileData.begin() + v.offset, v.bytes.size(), v.bytes.begin());
    }
  }
  node->loadAddr = 0;
  code.loaderNode = node;
  // The content is the loader ROM as it goes into the image: the embedded
  // loaders without their load address, a loader file as it is.
  int rc = EntrySetContent(rules, *node);
  if (rc != 0) return rc;
  return CartPropFromLoader(cart, *node);
}

int CartPropFromLoader(BuildCart& cart, const FPropNode& node) {
  if (!cart.row) return kResultFatal;
  const CartTypeInfo& row = *cart.row;
  if (row.code == 0) return 0;  // the rules of a code without a row of its own: no geometry
  CartProp& c = cart.geometry;
  if (!row.propertyBlock) {
    c.system = static_cast<uint32_t>(row.system);
    BankWindowOfRow(c);
    return 0;
  }

  c.system = kSystemC128;
  c.code = node.fileData.data();
  c.codeSize = node.fileSize;
  c.codeStart = node.fileData.size() >= 2 ? Le16(node.fileData, 0) : 0;
  Bytes rom = node.content ? Bytes(node.content, node.bufferSize) : Bytes();
  c.offsMagic = c.cartProp = 0;
  (void)CartPropGetHeader(c, rom);  // without a header cartProp stays 0
  if (c.cartProp == 0 || !InBounds(rom.size(), c.cartProp, loader::prop::kSize))
    return Fatal("** error: no cart properties in c128 HEX file.\n");

  uint8_t blockType = 0;
  const int taken = CartPropTakeBlock(c, row, rom.subspan(c.cartProp, loader::prop::kSize), blockType);

  Out(5, "cprop->codeSize    = %4X\n", c.codeSize);
  Out(5, "cprop->codeStart   = %4X\n", c.codeStart);
  Out(5, "cprop->cartProp    = %4X\n", c.cartProp);
  Out(5, "cprop->offsMagic   = %4X\n", c.offsMagic);
  Out(4, "cprop->bankSizeP   = %4X\n", c.bankSizeP);
  Out(4, "cprop->bankSizeL   = %4X\n", c.bankSizeL);
  Out(4, "cprop->bankLB      = %4X\n", c.bankLB);
  Out(4, "cprop->bankUB      = %4X\n", c.bankUB);
  Out(4, "cprop->gap0_LB     = %4X\n", c.gap0_LB);
  Out(4, "cprop->gap0_UB     = %4X\n", c.gap0_UB);
  Out(4, "cprop->gap0_size   = %4X\n", c.gap0_size);

  if (taken == 1) {
    Err(0, "** error: incorrect cart type in HEX file. %d/%d\n", static_cast<int>(c.cartType),
        static_cast<int>(blockType));
    return kResultFatal;
  }
  // The bank buffer and the output files are laid out for the type's bank
  // size, and positions divide by the logical bank size.
  if (taken != 0) return Fatal("** error: invalid cart properties in c128 HEX file.\n");
  return 0;
}

int ReadFbCode(const BuildSettings& settings, const CartTypeInfo& cart, LoaderCode& code) {
  return ReadFbCodeWith(settings, cart, code, EmbeddedCode(cart.browser),
                        cart.hasVariant ? EmbeddedCode(cart.variant) : Bytes());
}

int ReadFbCodeWith(const BuildSettings& settings, const CartTypeInfo& cart, LoaderCode& code, Bytes browser,
                   Bytes variant) {
  const CartTypeInfo& rules = cart;
  const int32_t system = settings.systemType;
  FPropNode* fb = NewCodeNode(code, system);
  if (!fb) return Fatal("error creating ZQ-FB object.\n");
  FPropNode* second = nullptr;
  if (ReadCodeFile(code, system, fb, rules.browserFile)) {
    // A browser file of the user's: its entry type stays "not given", so the
    // whole file is its content; it also serves as the variant.
    Out(3, "read FB okay: %s\n", rules.browserFile);
  } else {
    if (!fb) return Fatal("error creating ZQ-FB object.\n");
    if (rules.hasVariant) {
      second = NewCodeNode(code, system);
      if (!second) return Fatal("error creating ZQ-FB object.\n");
    }
    for (FPropNode* node : {fb, second}) {
      if (!node) continue;
      node->config = kCartridgeConfig;
      node->cartMode = kCart8K;  // so that the content keeps config $60's 8K lines
      node->startMode = kStartReset;
      node->loadAddr = kCartridgeAddr;
      node->loadMode = kLoadZqRam;
      node->fileKind = kFilePrg;
      node->entryType = kEntryPrg;
    }
    TakeEmbedded(*fb, browser);
    if (rules.browserLoadAddr != 0) {  // a program loaded into RAM and RUN
      fb->loadMode = kLoadC64Ram;
      fb->config = kProgramConfig;
      fb->cartMode = kCartOff;
      fb->startMode = kStartRun;
      fb->loadAddr = rules.browserLoadAddr;
    }
    if (second) {
      TakeEmbedded(*second, variant);
      second->flag1 = 0;
    }
  }
  fb->flag1 = 0;
  code.browserNode = fb;
  code.browserNode2 = second ? second : fb;
  int rc = EntrySetContent(rules, *fb);
  if (rc == 0 && second) rc = EntrySetContent(rules, *second);
  return rc;
}

}  // namespace zq
