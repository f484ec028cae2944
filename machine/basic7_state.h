// What a real BASIC 7.0 would choke on when the C128's state is handed over
// to it: the checks of the C128's BASIC hand-over points (RomPoint::checks,
// machine/c128_rom.h).
#pragma once

#include <cstdint>
#include <string>

namespace zq::machine {

struct Machine;

// The problems the checks `checks` (Basic7Check bits) find, each a phrase
// ("CR is $3F, not BASIC, the KERNAL and I/O over RAM 0", "TEXT_TOP is
// $1C03, below the end of the text $1C20"), joined by "; " in the order of the bits; empty when
// there is none. The expected vectors and CHRGET come from the synthetic
// ROM's own tables, the pre-configurations from the reference. Pure.
std::string Basic7StateProblems(const Machine& m, uint8_t checks);

}  // namespace zq::machine
