// PNG files of the preview's pictures, through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preview/screen_shot.h"

namespace zq::preview {

// Encodes `image` as an 8-bit RGB PNG into `out`. 0, or -1 when libpng
// refuses it (`out` then empty).
[[nodiscard]] int PngEncode(const RgbImage& image, std::vector<uint8_t>& out);

// Writes `image` to `path` as a PNG file, through a temporary file that
// replaces the target only when complete (core/file_io.h). 0; -1 not
// encoded; -2 the file cannot be created; -3 it cannot be written.
[[nodiscard]] int PngWriteFile(const std::string& path, const RgbImage& image);

}  // namespace zq::preview
