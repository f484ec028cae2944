// Fixtures of the image builder tests: fake loaders in the header forms the
// builder reads, and a build set up in a temporary working directory with
// entries whose fields are given directly.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/fprop.h"
#include "carts/cart_types.h"
#include "image/image_assembly.h"
#include "image/loader_code.h"
#include "menu/csv.h"
#include "menu/palette.h"
#include "support/test_support.h"

namespace zqtest {

// The property block of a C128 loader.
struct PropBlock {
  uint8_t cartType = 0;
  uint16_t bankSizeP = 0, bankLB = 0, bankUB = 0, gapLB = 0, gapUB = 0;
};

// A loader in PRG form (load address $8000) whose ROM has `romSize` bytes:
// for system 64 the named C64 header, for 128 the C128 header, for 16 the
// 264 header; offsMagic points at the ROM end, cartProp at a property block
// 24 bytes before it (0 when `block.cartType` is 0). The other bytes count
// up from 1, so every byte is known.
inline std::vector<uint8_t> FakeLoaderRom(int system, size_t romSize, PropBlock block = {}) {
  std::vector<uint8_t> rom(romSize);
  for (size_t i = 0; i < romSize; ++i) rom[i] = static_cast<uint8_t>(i + 1);
  auto put16 = [&rom](size_t at, uint16_t v) { zq::PutLe16(rom, at, v); };
  const uint16_t magic = static_cast<uint16_t>(0x8000 + romSize);
  const size_t propAt = romSize - 24;
  const uint16_t prop = block.cartType ? static_cast<uint16_t>(0x8000 + propAt) : 0;
  if (system == 64) {
    const uint8_t sig[] = {0xC3, 0xC2, 0xCD, 0x38, 0x30, 'C', 'B', 'M', '6', '4'};
    std::copy(std::begin(sig), std::end(sig), rom.begin() + 4);
    put16(14, magic);
    put16(16, prop);
  } else {
    const std::string name = system == 128 ? "CBM128" : "CBM8BI";
    std::copy(name.begin(), name.end(), rom.begin() + 7);
    for (size_t i = 13; i < 20; ++i) rom[i] = 'A';
    rom[20] = 0;
    put16(21, magic);
    put16(23, prop);
  }
  if (block.cartType) {
    rom[propAt] = 12;
    rom[propAt + 1] = block.cartType;
    put16(propAt + 2, block.bankSizeP);
    put16(propAt + 4, block.bankLB);
    put16(propAt + 6, block.bankUB);
    put16(propAt + 8, block.gapLB);
    put16(propAt + 10, block.gapUB);
  }
  return rom;
}

inline std::vector<uint8_t> FakeLoader(int system, size_t romSize, PropBlock block = {}) {
  return Prg(0x8000, FakeLoaderRom(system, romSize, block));
}

// The property blocks of the C128 types.
inline PropBlock C128Block(int cartType, int revision = 0) {
  switch (cartType) {
    case zq::kCartMegaBit128:
      if (revision == 1) return {10, 0x8000, 0x8000, 0xFF00, 0, 0};
      return {10, 0x8000, 0x8000, 0xFF00, 0xD700, 0xD800};
    case zq::kCartFRom128: return {11, 0x8000, 0x8000, 0xFF00, 0, 0};
    case zq::kCartZq2_128: return {22, 0x4000, 0x8000, 0xC000, 0, 0};
    case zq::kCartMagicDesk128: return {28, 0x4000, 0x8000, 0xC000, 0, 0};
    default: return {};
  }
}

// The header form of the loaders of `cartType`: the C128 function-ROM form
// for the C128 types, the 264 form for the 264 types, else the C64 form.
inline int LoaderHeaderSystem(int cartType) {
  switch (cartType) {
    case zq::kCartMegaBit128:
    case zq::kCartFRom128:
    case zq::kCartZq2_128:
    case zq::kCartMagicDesk128: return 128;
    case zq::kCartFRom264:
    case zq::kCartMagicDesk264: return 16;
    default: return 64;
  }
}

// A loader that fits `cartType`.
inline std::vector<uint8_t> FakeLoaderFor(int cartType, size_t romSize = 0x800, int revision = 0) {
  return FakeLoader(LoaderHeaderSystem(cartType), romSize, C128Block(cartType, revision));
}

// Runs in a fresh temporary directory for as long as it lives.
class InTempDir {
 public:
  InTempDir() {
    char* cwd = ::getcwd(nullptr, 0);
    old_ = cwd ? cwd : ".";
    ::free(cwd);
    if (::chdir(dir_.Path().c_str()) != 0) throw std::runtime_error("chdir");
  }
  ~InTempDir() { (void)!::chdir(old_.c_str()); }
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string old_;
};

// EXROM/GAME bits of a CartMode.
inline uint32_t ModeBits(int32_t cartMode) {
  static constexpr uint32_t kBits[] = {0x40, 0x00, 0x80, 0xC0};
  return kBits[cartMode & 3];
}

// A build with its settings, cartridge, loader code and entries, in a
// temporary working directory (so that no code file of the real one is
// read).
class TestBuild {
 public:
  explicit TestBuild(int32_t cartType, int32_t system = 64, uint32_t romSizeSet = 0) {
    settings_.cartType = cartType;
    settings_.systemType = system;
    settings_.romSizeSet = romSizeSet;
    settings_.imageFileName = cwd_.Dir().File("menu.bin");
    settings_.crtFileName = cwd_.Dir().File("menu.crt");
    cart_ = zq::BuildCartOf(cartType, romSizeSet);
    zq::ColourDefaults(system);
  }

  zq::BuildSettings& Settings() { return settings_; }
  zq::BuildCart& Cart() { return cart_; }
  const zq::CartTypeInfo& Row() const { return *cart_.row; }
  zq::CartProp& Geometry() { return cart_.geometry; }
  zq::FPropList& Entries() { return entries_; }
  zq::LoaderCode& Code() { return code_; }
  const TempDir& Dir() const { return cwd_.Dir(); }

  // The loader (PRG form) as the embedded one, and no file browser.
  int Loader(const std::vector<uint8_t>& prg) {
    loader_ = prg;
    return zq::ReadLoaderCodeWith(settings_, cart_, code_, loader_);
  }
  int Browser(const std::vector<uint8_t>& prg, const std::vector<uint8_t>& variant = {}) {
    browser_ = prg;
    variant_ = variant;
    return zq::ReadFbCodeWith(settings_, *cart_.row, code_, browser_, variant_);
  }

  // The image laid out and written, as the driver runs the two phases.
  int PlaceAndWrite() {
    const int rc = zq::PlaceImage(settings_, cart_, entries_, code_, placed_);
    return rc != 0 ? rc : zq::WriteImage(settings_, cart_, entries_, code_, placed_);
  }
  zq::PlacedImage& Placed() { return placed_; }

  // A program entry with `content` as it goes into the image.
  zq::FPropNode& Entry(const std::string& name, std::vector<uint8_t> content, int32_t loadMode = zq::kLoadC64Ram,
                       int32_t cartMode = zq::kCartOff) {
    zq::FPropNode& node = Add(name);
    node.contentCopy = std::move(content);
    node.content = node.contentCopy.data();
    node.bufferSize = node.effectiveSize = static_cast<uint32_t>(node.contentCopy.size());
    node.entryType = zq::kEntryPrg;
    node.loadAddr = 0x0801;
    node.startMode = zq::kStartRun;
    node.loadMode = loadMode;
    SetMode(node, cartMode);
    return node;
  }
  zq::FPropNode& Text(const std::string& text) {
    zq::FPropNode& node = Add(text);
    node.entryType = zq::kEntryText;
    node.loadMode = zq::kLoadNone;
    return node;
  }
  static void SetMode(zq::FPropNode& node, int32_t cartMode) {
    node.cartMode = cartMode;
    node.config = (node.config & 0x3F) | ModeBits(cartMode);
    node.ultimax = cartMode == zq::kCartUltimax ? 1 : 0;
  }

 private:
  zq::FPropNode& Add(const std::string& name) {
    rows_.push_back(std::make_unique<zq::CsvRow>());
    rows_.back()->fields = {name};
    rows_.back()->fieldCount = 1;
    std::unique_ptr<zq::FPropNode> node;
    if (zq::FPropNodeNew(settings_.systemType, node) != 0) throw std::runtime_error("node");
    node->name = name;
    node->hasName = true;
    node->csvRow = rows_.back().get();
    node->config = 0xC0;
    node->flag1 = 0;
    zq::FPropNode& ref = *node;
    zq::FPropListAdd(entries_, std::move(node));
    return ref;
  }

  InTempDir cwd_;
  zq::BuildSettings settings_;
  zq::BuildCart cart_;
  zq::FPropList entries_;
  zq::LoaderCode code_;
  zq::PlacedImage placed_;
  std::vector<std::unique_ptr<zq::CsvRow>> rows_;
  std::vector<uint8_t> loader_, browser_, variant_;
};

}  // namespace zqtest
