// The system ROMs a machine runs: the computers' own ROM images from a ROM
// set (a folder the user names), or the machine's stand-in ROMs (its own
// synthetic code, machine/rom/) where no set is given.
//
// A ROM set is read from a folder and the folders below it: every regular
// file of an image's size (4K, 8K, 16K) is identified by its SHA-256 against
// the table of known images (RomKnownImages). A file of such a size that is
// not one of them is refused (RomSetLoad lists it), so that a machine never
// runs an image whose routines lie elsewhere than the machine expects;
// files of other sizes (notes, checksum lists) are passed over. The images
// are then laid out as each computer's CPU sees them.
//
// The ROM images are never part of the project: tests find them through the
// environment variable ZQ_ROMS (the folder), the tools through --roms.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "machine/model_id.h"

namespace zq::machine {

// The images a set may hold.
enum class RomPart : uint8_t {
  kC64Kernal,        // $E000-$FFFF, 8K (also the C128's in C64 mode)
  kC64Basic,         // $A000-$BFFF, 8K (also the C128's in C64 mode)
  kC64Char,          // 4K: upper case/graphics, then lower/upper case
  kC128Kernal,       // $C000-$FFFF, 16K: editor, character ROM place, KERNAL
  kC128BasicLow,     // $4000-$7FFF
  kC128BasicHigh,    // $8000-$BFFF
  kC128Char,         // 8K: the C64 mode's sets, then the C128 mode's
  k264Kernal,        // $C000-$FFFF, 16K
  k264Basic,         // $8000-$BFFF, 16K
  k264FunctionLow,   // the Plus/4's built-in function ROM, $8000-$BFFF
  k264FunctionHigh,  // the same, $C000-$FFFF
  k1541Dos,          // the 1541's DOS (not used by the machine)
};
inline constexpr size_t kRomPartCount = 12;

struct KnownRom {
  RomPart part;
  const char* name;    // "C64 KERNAL 901227-03"
  size_t size;
  const char* sha256;  // lower-case hex
};

// Every image the machine knows, one row per part.
std::span<const KnownRom> RomKnownImages();
// The row of `part`.
const KnownRom& RomKnownImage(RomPart part);

// The ROMs as each computer's CPU sees them.
struct RomSet {
  bool standIn = false;  // the machine's own synthetic ROMs
  std::string folder;    // the folder read (empty for the stand-in)
  // Which parts the set holds, and the file each came from.
  std::array<bool, kRomPartCount> has{};
  std::array<std::string, kRomPartCount> files;
  // The C64 (and the C128 in C64 mode): BASIC at $A000, the KERNAL at
  // $E000, the character generator.
  std::vector<uint8_t> c64Basic, c64Kernal, c64Char;  // 8K, 8K, 4K
  // The C128: $4000-$FFFF (BASIC low and high, then the editor and KERNAL
  // ROM with the character ROM's place at $D000), and its character ROM.
  std::vector<uint8_t> c128Rom, c128Char;  // 48K, 8K
  // The 264: $8000-$FFFF (BASIC, then the KERNAL), and the Plus/4's function
  // ROM halves (empty when the set has none).
  std::vector<uint8_t> tedRom, tedFunctionLow, tedFunctionHigh;  // 32K, 16K, 16K
};

// The stand-in ROMs, the default of every machine. Never fails.
std::shared_ptr<const RomSet> RomSetStandIn();

// Reads the ROM set in `folder`. 0 with `out` filled and the files of an
// image's size that are no known image in `refused` (path, then the hash:
// "DIR/x.bin (SHA-256 ab12...)"); -99 when the folder cannot be read; -9
// when a file of the set cannot be read.
[[nodiscard]] int RomSetLoad(const std::string& folder, std::shared_ptr<const RomSet>& out,
                             std::vector<std::string>& refused);

// Whether `set` has what `model` needs: the C64's KERNAL, BASIC and
// character ROM; the C128's four images and the C64's KERNAL and BASIC (its
// C64 mode); the 264's KERNAL and BASIC (the function ROM is optional). 0,
// or -1 with the names of the missing images in `missing`
// ("C128 KERNAL 318020-05, C128 BASIC low 318018-04").
[[nodiscard]] int RomSetCheck(const RomSet& set, Model model, std::string& missing);

// The set in the environment variable ZQ_ROMS, for tests: 0 with the set;
// 1 when the variable is not set (no set: the stand-in's tests only); -1
// when it names a folder that cannot be read or that lacks an image any
// computer needs (the reason in `error`).
[[nodiscard]] int RomSetFromEnvironment(std::shared_ptr<const RomSet>& out, std::string& error);

// The lower-case hex SHA-256 of `bytes`.
std::string RomSha256(std::span<const uint8_t> bytes);

}  // namespace zq::machine
