// The ROMs the machine's tests run on.
//
// The machine and preview suites run twice: on the machine's stand-in ROMs,
// and as the tests named "real-roms/..." (ZQ_TEST_ROMS=real) on the
// computers' own ROMs from the folder ZQ_ROMS names. Without ZQ_ROMS the
// real-ROM run is reported as not run; with a ZQ_ROMS that cannot serve
// (a folder missing or without an image a computer needs) it fails.
//
// A test that boots a machine gets it from NewMachine, so that the same
// test shows the same behaviour on both. A test of the stand-in ROM's own
// code skips on the real ROMs (StandInOnly), and one that needs the real
// ROMs' BASIC or screen editor skips on the stand-in (RealRomsOnly).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "machine/machine.h"
#include "machine/rom_set.h"

namespace zqtest {

// Whether this run is the one on the computers' own ROMs.
bool TestsOnRealRoms();
// The set this run uses: the stand-in's or the one in ZQ_ROMS.
std::shared_ptr<const zq::machine::RomSet> TestRomSet();
// The folder of the real ROMs, for the tools' --roms (empty on the stand-in).
std::string TestRomFolder();

// A powered-on machine of `model` on this run's ROMs; fails the test
// otherwise.
std::unique_ptr<zq::machine::Machine> NewMachine(zq::machine::Model model = zq::machine::Model::kC64);

}  // namespace zqtest

// The test only means something on one of the ROMs.
#define ZQ_STAND_IN_ONLY()                                                        \
  if (::zqtest::TestsOnRealRoms()) GTEST_SKIP() << "a test of the stand-in ROM"; \
  static_assert(true)
#define ZQ_REAL_ROMS_ONLY()                                                             \
  if (!::zqtest::TestsOnRealRoms()) GTEST_SKIP() << "a test of the computers' own ROMs"; \
  static_assert(true)
