// The cartridge and computer settings the framed fuzz targets choose from
// (their option byte, taken modulo the table size).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zqfuzz {

struct BuildOption {
  int32_t cartType;   // the type the command line settles on
  int32_t system;     // the computer
  std::vector<std::string_view> args;  // the options that select both
};

inline const std::vector<BuildOption>& BuildOptions() {
  static const std::vector<BuildOption> table = {
      {1, 64, {}},
      {2, 64, {"-2"}},
      {3, 64, {"-5"}},
      {6, 64, {"-6"}},
      {7, 64, {"-7"}},
      {8, 64, {"-8"}},
      {9, 64, {"-9"}},
      {10, 128, {"-0"}},
      {10, 128, {"-0", "-R", "1"}},
      {11, 128, {"--U36"}},
      {12, 16, {"--c16", "--F-ROM"}},
      {22, 128, {"--c128", "-2"}},
      {28, 128, {"--c128", "-8"}},
      {38, 16, {"--c16", "-8"}},
  };
  return table;
}

}  // namespace zqfuzz
