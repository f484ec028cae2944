/*
 * Turns numeric codes into printable names. Start modes, load modes and package types are searched
 * in constant tables here, while CRT codes go to the CRT format's functions, whose null result is
 * replaced by a fallback.
 */
#include "tools/value_names.h"

#include "formats/crt.h"

namespace zq {
namespace {

constexpr const char* kUnknown = "--unknown--";

constexpr ValueName kStartModes[] = {
    {1, "RESET"}, {2, "RUN"}, {3, "SYS"}, {4, "start BASIC"},
};

constexpr ValueName kLoadModes[] = {
    {1, "C64 RAM"}, {2, "ZQ RAM"}, {3, "ZQ ROM"}, {4, "ZQ XROM"},
};

constexpr ValueName kPackageTypes[] = {
    {1, "PRG"}, {2, "File"}, {3, "Disk Image"},
};

// Linear scan by code, so rows need no order or gapless codes; if a code appeared twice, the first
// row would win.
const char* Lookup(std::span<const ValueName> table, int32_t code, const char* fallback) {
  for (const ValueName& row : table)
    if (row.code == code) return row.name;
  return fallback;
}

}  // namespace

// The spans view static arrays, so they stay valid for the whole run.
std::span<const ValueName> StartModeNames() { return kStartModes; }
std::span<const ValueName> LoadModeNames() { return kLoadModes; }
std::span<const ValueName> PackageTypeNames() { return kPackageTypes; }

const char* StartModeName(int32_t code) { return Lookup(kStartModes, code, kUnknown); }
const char* LoadModeName(int32_t code) { return Lookup(kLoadModes, code, kUnknown); }
const char* PackageTypeName(int32_t code) { return Lookup(kPackageTypes, code, kUnknown); }
// The CRT names live with the CRT format; the tools add their fallbacks.
const char* CrtSubtypeName(int32_t code) {
  const char* name = CrtKindName(code);
  // Callers can print the result without a null check.
  return name ? name : "---";
}
const char* ChipTypeName(int32_t code) {
  const char* name = CrtChipTypeName(code);
  return name ? name : kUnknown;
}

}  // namespace zq
