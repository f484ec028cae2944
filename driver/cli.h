// The command line: options into the build settings, the usage and version
// texts, the start banner, and the inspection tools it starts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "carts/cart_types.h"
#include "core/fprop.h"

namespace zq {

// ParseCommandLine result: the program ends here with `exitCode`.
inline constexpr int kCliEnd = 1;

// Reads the options of `argv` (getopt_long conventions, in command-line
// order), fills `settings` (computer, cartridge type, revision, ROM size,
// the three file names) and `cart` (the type's row, resolved here once, and
// the geometry of the type and ROM size), sets the colours, prints the
// banner. Help, version, the
// unknown-option path, the tools and every setup error (reported on the
// error stream) end the program: the result is then kCliEnd and `exitCode`
// says how (0 help, version, no arguments, a tool that succeeded; 1
// otherwise). Returns 0 when the build is to follow. Raises the verbosity
// for each -v at once.
[[nodiscard]] int ParseCommandLine(BuildSettings& settings, BuildCart& cart, int argc, char** argv, int& exitCode);

// The position of the "." that starts the extension of `name`: the last "."
// of its last path component, unless that "." is the component's first
// character. npos when the name has no extension.
size_t ExtensionDot(std::string_view name);

// The three file names of a build.
struct FileNames {
  std::string csv;
  std::string image;
  std::string crt;
};

// Derives the file names from the options (absent = not given): without a
// menu description name the defaults "menu.csv", "menu.bin", "menu.crt";
// a name without extension gets ".csv"; a missing output name is the menu
// name without its extension plus ".bin" or ".crt".
FileNames DeriveFileNames(const std::optional<std::string>& menu, const std::optional<std::string>& image,
                          const std::optional<std::string>& crt);

// The palette option: nine pairs of hexadecimal digits. Returns 0 with the
// values in `out`, -1 when the text is not 18 characters long, -2 when a
// character is not a hexadecimal digit. Prints nothing.
[[nodiscard]] int ParsePalette(std::string_view text, std::array<uint8_t, 9>& out);

// The ROM size option in bytes: below 8192 it counts as kilobytes, else as
// bytes. 0 when not given. (The geometry keeps 32 bits: the command line
// refuses a size beyond them.)
uint64_t RomSizeBytes(std::optional<long> option);

// Makes computer and cartridge type final: --F-ROM picks the function ROM of
// the computer, types 10 and 11 imply the C128, and C128 and 264 take their
// own variants of a type. Returns 0, or -1 function ROM on a C64, -2 a type
// the C128 lacks, -3 a type the 264 lacks, after printing its message on the
// error stream.
[[nodiscard]] int ResolveComputer(int32_t& computer, int32_t& cartType, bool functionRom);

}  // namespace zq
