// The file tool (-f info, -F dump) over ZQF, CRT, P00 and image files.
#pragma once

#include <optional>
#include <string>

namespace zq {

// toolMode 1 = info, otherwise dump. Returns 0, or non-zero when a failure
// was reported on the error stream (the program then ends with exit code 1).
[[nodiscard]] int FileTool(const std::string& fileName, const std::optional<std::string>& dumpDir,
                           int toolMode);

}  // namespace zq
