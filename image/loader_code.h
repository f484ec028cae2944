// The loader and file-browser code of a build, and the loader header check.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/byte_order.h"
#include "core/fprop.h"
#include "carts/cart_types.h"
#include "image_format/loader_header.h"

namespace zq {

// The EasyFlash Ultimax vectors: where they lie in the loader code, and a copy.
struct UltimaxVectors {
  bool set = false;
  uint32_t offset = 0;  // offset in the loader's fileData
  std::array<uint8_t, 6> bytes{};
};

// The code a build puts in front of the programs: the loader, the file
// browser and its variant, each a node owned by `nodes`.
struct LoaderCode {
  FPropNode* loaderNode = nullptr;
  FPropNode* browserNode = nullptr;
  FPropNode* browserNode2 = nullptr;  // the variant "FB1", or browserNode when there is none
  UltimaxVectors ultimaxVectors;      // set by the embedded EasyFlash loader
  std::vector<std::unique_ptr<FPropNode>> nodes;
};

// Chooses the loader: the file of the cartridge type's name in the working
// directory, else the embedded loader of the type (and of the hardware
// revision of `settings`). Creates the loader node as code.loaderNode, sets
// the EasyFlash Ultimax vectors when the embedded EasyFlash loader is used,
// gives the node its content and completes cart.geometry from it.
// 0; the non-zero result of FPropSetContent; kResultFatal after a reported
// fatal error (node not created, C128 property block missing, of another
// type or unusable).
[[nodiscard]] int ReadLoaderCode(const BuildSettings& settings, BuildCart& cart, LoaderCode& code);
// ReadLoaderCode with `embedded` (PRG form, borrowed for the call) in place
// of the embedded loader.
[[nodiscard]] int ReadLoaderCodeWith(const BuildSettings& settings, BuildCart& cart, LoaderCode& code,
                                     Bytes embedded);

// Chooses the file browser of the cartridge type `cart`: the file of the
// type's name in the working directory (taken whole, load address
// included), else the embedded browser of the type and, for the ZQ types,
// the cartridge-form variant "FB1". Creates the nodes as code.browserNode
// and code.browserNode2 (the variant, or the browser again when there is
// none) for the computer of `settings` and gives them their content.
// 0; the non-zero result of FPropSetContent; kResultFatal when a node
// cannot be created (reported).
[[nodiscard]] int ReadFbCode(const BuildSettings& settings, const CartTypeInfo& cart, LoaderCode& code);
// ReadFbCode with `browser` and `variant` (PRG form, borrowed for the call)
// in place of the embedded programs; `variant` is used only by the types
// that have one.
[[nodiscard]] int ReadFbCodeWith(const BuildSettings& settings, const CartTypeInfo& cart, LoaderCode& code,
                                 Bytes browser, Bytes variant);

// Completes cart.geometry from `loader`, whose content is the loader ROM as
// it goes into the image: the bank window for the C64 and 264 types; for
// the C128 types the header pointers, the property block and the gap mode.
// 0, or kResultFatal after "** error: no cart properties in c128 HEX
// file.", "** error: incorrect cart type in HEX file. %d/%d" or "** error:
// invalid cart properties in c128 HEX file." (a block whose bank size
// differs from the type's or whose window or hole does not fit the bank).
[[nodiscard]] int CartPropFromLoader(BuildCart& cart, const FPropNode& loader);

}  // namespace zq
