// Loading a fixture file as the menu validation does: written into a
// temporary directory and read with FPropReadFile.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fprop.h"
#include "formats/program_loader.h"
#include "support/test_support.h"

namespace zq::fixtures {

// What FPropReadFile made of `bytes` as a file named `name` (in a
// temporary directory), with the error stream it printed.
struct Loaded {
  int rc;
  FPropNode node;
  std::string err;
};

inline Loaded Load(const std::string& name, const std::vector<uint8_t>& bytes,
                   const std::string& entryName = "", bool hasName = false) {
  zqtest::TempDir dir;
  zqtest::WriteFile(dir.File(name), bytes);
  Loaded out{0, {}, {}};
  out.node.name = entryName;
  out.node.hasName = hasName;
  testing::internal::CaptureStderr();
  out.rc = FPropReadFile(dir.File(name), out.node);
  out.err = testing::internal::GetCapturedStderr();
  return out;
}

}  // namespace zq::fixtures
