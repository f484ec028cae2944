// The bank buffer: positions in the banks of a cartridge (logical offsets
// count only usable bytes, physical offsets are file bytes), the writing of
// blocks into a buffer that holds every bank, and the output of that buffer
// as the raw image file and as the CRT file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/byte_order.h"
#include "core/file_io.h"
#include "core/fprop.h"
#include "formats/crt.h"
#include "image_format/bank_geometry.h"
#include "carts/cart_types.h"

namespace zq {

// A position in the banks of one cartridge geometry.
struct ImagePos {
  const CartProp* cprop = nullptr;
  BankGeometry geometry;
  uint32_t bank = 0;
  uint16_t logOffset = 0;    // offset within the bank, logical
  uint16_t physOffset = 0;   // offset within the bank, physical
  uint32_t physical = 0;     // image offset, physical
  uint32_t logical = 0;      // image offset, logical
};

// Sets `pos` up for the geometry `cprop` (borrowed; it must outlive `pos`)
// at offset 0. A geometry without banks (bank size 0) gives a flat position:
// one bank, logical = physical.
void ImagePosInit(ImagePos& pos, const CartProp& cprop);
// Moves to the logical image offset `offset`.
void ImagePosSetLogical(ImagePos& pos, uint32_t offset);
// Moves to the physical image offset `offset`; an offset inside the hole or
// the unusable bank tail moves on to the next usable byte.
void ImagePosSetPhysical(ImagePos& pos, uint32_t offset);
// Moves `count` usable bytes on.
void ImagePosAdvance(ImagePos& pos, uint32_t count);

// The usable bytes of the banks that both output files carry for a build
// of the cartridge type `cart` with the geometry `cprop`: the effective ROM
// size, limited to the banks the files of the type are written with and to
// the 256 banks an entry record can name.
uint32_t ImageCapacity(const CartProp& cprop, const CartTypeInfo& cart);

// One build's bank buffer and output files.
struct ImageWriter {
  OutputFile imageFile;
  OutputFile crtFile;
  std::unique_ptr<CrtHeader> crt;
  const CartTypeInfo* cart = nullptr;  // the build's cartridge type
  std::vector<uint8_t> buffer;
  uint32_t banks = 0;
  uint32_t crtBanks = 0;
  uint32_t imageBanks = 0;
  uint32_t bufferSize = 0;
  int32_t crtKind = 0;
  uint32_t writePos = 0;  // physical write position in the buffer
  ImagePos pos;           // follows writePos
};

// Opens the writer for the build's cartridge (its row and the geometry the
// loader completed): creates both output files of the settings (as
// temporary files that only ImageWriteFiles puts in place), a bank buffer
// of $FF bytes and the CRT header for the computer of the settings.
// `imageSize` is not needed by any cartridge type.
// 0; -99 the geometry has no banks ("error creating buffer for
// imageoffset."); -2 a file cannot be created or no memory for the buffer;
// -4 the CRT header cannot be created. Each failure is reported.
[[nodiscard]] int ImageWriterOpen(ImageWriter& writer, const BuildSettings& settings, const BuildCart& cart,
                                  uint32_t imageSize);

// Writes `length` bytes into the buffer at the write position, stepping over
// holes and bank tails; `data` holds the block's bytes and is repeated when
// it is shorter than `length`. With a node (loader, file browser, program)
// the block goes to the node's imageOffset: the bytes between are left $FF,
// or hold the block once more when both they and the block are 8K; an
// Ultimax ROM program of less than 8K is repeated to 8K.
// 0; -1 no room left in the buffer; -2 the block would start below the
// write position (overlap) or its 8K copy failed. Failures are reported.
[[nodiscard]] int ImageWriteBlock(ImageWriter& writer, Bytes data, uint32_t length, const FPropNode* node);

// Steps the write position `count` usable bytes on, leaving them $FF.
// 0, or -1 when the buffer has no room (no message).
[[nodiscard]] int ImageFillGap(ImageWriter& writer, uint32_t count);

// Adds one bank of `size` bytes to the CRT file when `bank` is below
// crtBanks (a size of $8000 as two $4000 packets at $8000 and $C000, else
// one packet at `loadAddr`) and writes it to the raw file when `bank` is
// below imageBanks. `data` must stay valid until the CRT file is written.
// 0, or -2 (nothing is reported here).
[[nodiscard]] int ImageWriteBank(ImageWriter& writer, Bytes data, uint16_t chipType, uint32_t bank,
                                 uint16_t loadAddr);

// Writes the banks in the form of the cartridge type to both files, the CRT
// file last, and puts both files in place (the raw image first). 0, or -2
// after "error creating CHIP package" (a packet or a bank not written),
// "error writing to Imagefile" or "error writing CRT file". A file that
// could not be written completely never replaces what was there before;
// after a failure in the raw image neither file does.
[[nodiscard]] int ImageWriteFiles(ImageWriter& writer);

}  // namespace zq
