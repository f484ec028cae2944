/*
 * Checks the code-to-name tables and the lookup functions for start modes, load modes, package
 * types, CRT subtypes and chip types. One test walks whole tables for repeated codes; the other
 * calls the lookups with fixed codes, including some just outside the named ranges.
 */
#include "tools/value_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zq {
namespace {

TEST(ValueNamesTest, TablesHaveUniqueCodes) {
  for (auto table : {StartModeNames(), LoadModeNames(), PackageTypeNames()}) {
    // A fresh set for each table, because different tables may use the same code.
    std::set<int32_t> codes;
    // insert().second is false when the code is already present, so the later duplicate row is the
    // one reported.
    for (const ValueName& row : table) EXPECT_TRUE(codes.insert(row.code).second) << row.name;
  }
}

TEST(ValueNamesTest, NamesByCode) {
  struct Case {
    const char* (*lookup)(int32_t);
    int32_t code;
    // A std::string makes EXPECT_EQ compare text, not the addresses of two C strings.
    std::string name;
  } cases[] = {
      {StartModeName, 0, "--unknown--"}, {StartModeName, 1, "RESET"},     {StartModeName, 2, "RUN"},
      {StartModeName, 3, "SYS"},         {StartModeName, 4, "start BASIC"}, {StartModeName, 5, "--unknown--"},
      {LoadModeName, 0, "--unknown--"},  {LoadModeName, 1, "C64 RAM"},    {LoadModeName, 2, "ZQ RAM"},
      {LoadModeName, 3, "ZQ ROM"},       {LoadModeName, 4, "ZQ XROM"},    {LoadModeName, 5, "--unknown--"},
      {PackageTypeName, 0, "--unknown--"}, {PackageTypeName, 1, "PRG"},   {PackageTypeName, 2, "File"},
      {PackageTypeName, 3, "Disk Image"}, {PackageTypeName, 4, "--unknown--"},
      {CrtSubtypeName, 0, "off"},        {CrtSubtypeName, 1, "8K"},       {CrtSubtypeName, 2, "16K"},
      {CrtSubtypeName, 3, "UltiMax"},    {CrtSubtypeName, 4, "---"},      {CrtSubtypeName, 6, "---"},
      {CrtSubtypeName, 7, "MagicDesk"},  {CrtSubtypeName, 8, "EasyFlash"}, {CrtSubtypeName, 9, "Hucky-64K"},
      {CrtSubtypeName, 10, "---"},       {CrtSubtypeName, -1, "---"},
      {ChipTypeName, 0, "ROM"},          {ChipTypeName, 1, "RAM"},        {ChipTypeName, 2, "FLASH"},
      {ChipTypeName, 3, "--unknown--"},
  };
  // The code is printed too, since several rows expect the same fallback name.
  for (const Case& c : cases) EXPECT_EQ(c.lookup(c.code), c.name) << c.name << " " << c.code;
}

}  // namespace
}  // namespace zq
