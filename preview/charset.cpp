/*
 * Loads a character generator image of one exact size and hands out single glyphs as views into
 * it.
 */
#include "preview/charset.h"

#include <algorithm>
#include <vector>

#include "core/file_io.h"

namespace zq::preview {

// The span points into `chargen`, which must outlive it.
std::span<const uint8_t, kGlyphBytes> ChargenGlyph(const Chargen& chargen, machine::Charset set, uint8_t code) {
  const size_t offset = static_cast<size_t>(set) * kCharsetBytes + size_t{code} * kGlyphBytes;
  return std::span<const uint8_t, kGlyphBytes>(chargen.data() + offset, kGlyphBytes);
}

int ChargenFromBytes(Bytes image, Chargen& out) {
  if (image.size() != kChargenSize) return -3;
  std::copy(image.begin(), image.end(), out.begin());
  return 0;
}

int ChargenReadFile(const std::string& path, Chargen& out, size_t& size) {
  std::vector<uint8_t> bytes;
  if (int rc = ReadWholeFile(path, bytes); rc != 0) return rc;
  // Set before the length check, so a caller getting -3 still learns the file's size.
  size = bytes.size();
  return ChargenFromBytes(bytes, out);
}

}  // namespace zq::preview
