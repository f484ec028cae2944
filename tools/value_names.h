// The names the inspection tools print after a value: start modes, load
// modes, ZQF package types, CRT subtypes and CRT chip types. One table per
// kind, looked up by code (the CRT ones are the CRT format's); a code without
// a row gets the kind's fallback.
#pragma once

#include <cstdint>
#include <span>

namespace zq {

struct ValueName {
  int32_t code;
  const char* name;
};

// The table of each kind and its fallback name (for tests and loops).
std::span<const ValueName> StartModeNames();
std::span<const ValueName> LoadModeNames();
std::span<const ValueName> PackageTypeNames();

// "RESET", "RUN", "SYS", "start BASIC"; else "--unknown--".
const char* StartModeName(int32_t code);
// "C64 RAM", "ZQ RAM", "ZQ ROM", "ZQ XROM"; else "--unknown--".
const char* LoadModeName(int32_t code);
// "PRG", "File", "Disk Image"; else "--unknown--".
const char* PackageTypeName(int32_t code);
// The CrtKind names: "off", "8K", "16K", "UltiMax", "MagicDesk", "EasyFlash",
// "Hucky-64K"; else "---".
const char* CrtSubtypeName(int32_t code);
// "ROM", "RAM", "FLASH"; else "--unknown--".
const char* ChipTypeName(int32_t code);

}  // namespace zq
