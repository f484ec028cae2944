// The loader and file-browser code of a build, and the loader header check.
#pragma once

#include "core/byte_order.h"
#include "core/fprop.h"
#include "carts/cart_types.h"
#include "image_format/loader_header.h"

namespace zq {

// Chooses the loader: the file of the cartridge type's name in the working
// directory, else the embedded loader of the type (and hardware revision).
// Creates the loader node (owned by list.codeNodes) as list.loaderNode,
// sets the EasyFlash Ultimax vectors when the embedded EasyFlash loader is
// used, gives the node its content and completes list.cprop from it.
// 0; the non-zero result of FPropSetContent; kResultFatal after a reported
// fatal error (node not created, C128 property block missing, of another
// type or unusable).
[[nodiscard]] int ReadLoaderCode(FPropList& list);
// ReadLoaderCode with `embedded` (PRG form, borrowed for the call) in place
// of the embedded loader.
[[nodiscard]] int ReadLoaderCodeWith(FPropList& list, Bytes embedded);

// Chooses the file browser: the file of the type's name in the working
// directory (taken whole, load address included), else the embedded browser
// of the type and, for the ZQ types, the cartridge-form variant "FB1".
// Creates the nodes (owned by list.codeNodes) as list.browserNode and
// list.browserNode2 (the variant, or the browser again when there is none)
// and gives them their content.
// 0; the non-zero result of FPropSetContent; kResultFatal when a node
// cannot be created (reported).
[[nodiscard]] int ReadFbCode(FPropList& list);
// ReadFbCode with `browser` and `variant` (PRG form, borrowed for the call)
// in place of the embedded programs; `variant` is used only by the types
// that have one.
[[nodiscard]] int ReadFbCodeWith(FPropList& list, Bytes browser, Bytes variant);

// Completes list.cprop from list.loaderNode, whose content is the loader ROM
// as it goes into the image: the bank window for the C64 and 264 types; for
// the C128 types the header pointers, the property block and the gap mode.
// 0, or kResultFatal after "** error: no cart properties in c128 HEX
// file.", "** error: incorrect cart type in HEX file. %d/%d" or "** error:
// invalid cart properties in c128 HEX file." (a block whose bank size
// differs from the type's or whose window or hole does not fit the bank).
[[nodiscard]] int CartPropFromLoader(FPropList& list);

}  // namespace zq
