// The image dumper (-d numbered, -e named after the entries).
#pragma once

#include <optional>
#include <string>

namespace zq {

// Returns 0, or non-zero when a failure was reported on the error stream
// (the program then ends with exit code 1).
[[nodiscard]] int ImageDump(const std::string& imageFile, const std::optional<std::string>& dumpDir,
                            int namingMode);

}  // namespace zq
