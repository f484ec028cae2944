// What a real BASIC would choke on when the machine's state is handed over
// to it: the checks of the BASIC hand-over points (RomPoint::checks).
#pragma once

#include <cstdint>
#include <string>

namespace zq::machine {

struct Machine;

// The problems the checks `checks` (BasicCheck bits) find in the machine's
// state, each a phrase naming what is wrong ("vector $0318 is $1234, not
// $FE47", "$0800 is not 0", "CHRGET missing"), joined by "; " in the order
// of the bits; empty when there is none. The expected vectors and CHRGET
// come from the synthetic ROM's own tables. Pure.
std::string BasicStateProblems(const Machine& m, uint16_t checks);

}  // namespace zq::machine
