/*
 * Fills and reads a Chargen, the flat array of glyph rows for two character sets that the PNG
 * pictures are drawn with. Its content comes from a file or from a loaded ROM set, and both routes
 * check sizes before the first byte is written, so a failure leaves the caller's glyphs as they
 * were.
 */
#include "preview/charset.h"

#include <algorithm>
#include <vector>

#include "core/file_io.h"

namespace zq::preview {

// The result is a view into `chargen`, which must outlive it.
std::span<const uint8_t, kGlyphBytes> ChargenGlyph(const Chargen& chargen, machine::Charset set, uint8_t code) {
  const size_t offset = static_cast<size_t>(set) * kCharsetBytes + size_t{code} * kGlyphBytes;
  return std::span<const uint8_t, kGlyphBytes>(chargen.data() + offset, kGlyphBytes);
}

int ChargenFromBytes(Bytes image, Chargen& out) {
  if (image.size() != kChargenSize) return -3;
  std::copy(image.begin(), image.end(), out.begin());
  return 0;
}

int ChargenFromRoms(const machine::RomSet& roms, machine::Model model, Chargen& out) {
  if (roms.standIn) return -1;
  switch (model) {
    case machine::Model::kC64:
      return ChargenFromBytes(roms.c64Char, out);
    case machine::Model::kC128: {
      constexpr size_t kC128Sets = 0x1000;  // the C128 mode's sets follow the C64 mode's
      // The exact size is demanded because the sets are taken from a fixed offset.
      if (roms.c128Char.size() != kC128Sets + kChargenSize) return -1;
      return ChargenFromBytes(Bytes(roms.c128Char).subspan(kC128Sets, kChargenSize), out);
    }
    case machine::Model::k264: {
      constexpr size_t kCharRom = 0xD000 - 0x8000;  // in the KERNAL ROM, at $D000 of the CPU
      constexpr size_t kSetBytes = 128 * kGlyphBytes;
      if (roms.tedRom.size() < kCharRom + 2 * kSetBytes) return -1;
      for (size_t set = 0; set < 2; ++set) {
        for (size_t i = 0; i < kCharsetBytes; ++i) {
          const uint8_t row = roms.tedRom[kCharRom + set * kSetBytes + i % kSetBytes];
          // The ROM holds only 128 glyphs per set; codes from 128 up are the same glyphs in
          // reverse. Code 129 takes the rows of code 1 inverted, so a row 0x3C becomes 0xC3.
          out[set * kCharsetBytes + i] = i < kSetBytes ? row : static_cast<uint8_t>(~row);
        }
      }
      return 0;
    }
  }
  return -1;
}

int ChargenReadFile(const std::string& path, Chargen& out, size_t& size) {
  std::vector<uint8_t> bytes;
  if (int rc = ReadFileAtMost(path, kChargenSize, bytes); rc != 0) return rc;
  // Set before the size check, so that the caller can report the size of a file refused with -3.
  // When the read itself fails, `size` is left alone.
  size = bytes.size();
  return ChargenFromBytes(bytes, out);
}

}  // namespace zq::preview
