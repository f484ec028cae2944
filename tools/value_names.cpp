#include "tools/value_names.h"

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

constexpr ValueName kCrtSubtypes[] = {
    {0, "off"}, {1, "8K"}, {2, "16K"}, {3, "UltiMax"}, {7, "MagicDesk"}, {8, "EasyFlash"}, {9, "Hucky-64K"},
};

constexpr ValueName kChipTypes[] = {
    {0, "ROM"}, {1, "RAM"}, {2, "FLASH"},
};

const char* Lookup(std::span<const ValueName> table, int32_t code, const char* fallback) {
  for (const ValueName& row : table)
    if (row.code == code) return row.name;
  return fallback;
}

}  // namespace

std::span<const ValueName> StartModeNames() { return kStartModes; }
std::span<const ValueName> LoadModeNames() { return kLoadModes; }
std::span<const ValueName> PackageTypeNames() { return kPackageTypes; }
std::span<const ValueName> CrtSubtypeNames() { return kCrtSubtypes; }
std::span<const ValueName> ChipTypeNames() { return kChipTypes; }

const char* StartModeName(int32_t code) { return Lookup(kStartModes, code, kUnknown); }
const char* LoadModeName(int32_t code) { return Lookup(kLoadModes, code, kUnknown); }
const char* PackageTypeName(int32_t code) { return Lookup(kPackageTypes, code, kUnknown); }
const char* CrtSubtypeName(int32_t code) { return Lookup(kCrtSubtypes, code, "---"); }
const char* ChipTypeName(int32_t code) { return Lookup(kChipTypes, code, kUnknown); }

}  // namespace zq
