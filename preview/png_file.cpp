/*
 * Turns an RGB picture into PNG bytes in memory with libpng's simplified API and hands the
 * complete bytes to the whole-file writer, so a picture that fails to encode never touches the
 * target path.
 */
#include "preview/png_file.h"

#include <png.h>

#include "core/file_io.h"

namespace zq::preview {

int PngEncode(const RgbImage& image, std::vector<uint8_t>& out) {
  out.clear();
  // A row stride of 0 makes libpng read width * 3 bytes per row, so this check keeps it inside
  // `rgb`: 384 x 272 needs exactly 313344 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
    return -1;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // The first call measures, the second writes.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return -1;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    out.clear();
    return -1;
  }
  out.resize(size);
  return 0;
}

int PngWriteFile(const std::string& path, const RgbImage& image) {
  std::vector<uint8_t> bytes;
  if (PngEncode(image, bytes) != 0) return -1;
  switch (WriteWholeFile(path, bytes)) {
    case 0: return 0;
    case -1: return -2;
    default: return -3;
  }
}

}  // namespace zq::preview
