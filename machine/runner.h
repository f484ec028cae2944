// The command-line runner: boots a cartridge, optionally types keys, and
// prints the screen with the event that ended the run.
//
//   zq-machine FILE.crt [--disk D.d64] [--disk9 D.d64] ... [--keys K1,K2,...]
//              [--cycles N] [--wait N]
//
// --disk F    a D64 image in drive 8 (also --disk8); --disk9, --disk10 and
//             --disk11 for the other drives (machine/drive.h; the serial
//             bus is not modelled, the KERNAL's file calls are served)
// --cycles N  total cycles to run (default 10000000, about ten PAL seconds)
// --wait N    cycles before the first key (default 3000000)
// --keys L    key names separated by commas, each held for 40000 cycles
//             and followed by 40000 released; "LSHIFT+A" holds both
//
// Output: the 25 screen lines (trailing blanks cut), then "colours: border
// B, background G", "cartridge: MODEL, mode MODE, bank N", "event: TEXT"
// and "cycles: N" (the cycles run after the reset).
#pragma once

namespace zq::machine {

inline constexpr unsigned long kRunnerDefaultCycles = 10'000'000;
inline constexpr unsigned long kRunnerDefaultWait = 3'000'000;
inline constexpr unsigned long kRunnerKeyHold = 40'000;
inline constexpr unsigned long kRunnerKeyGap = 40'000;

// Runs the command line; returns the exit code: 0 after a run (whatever
// event ended it), 1 for a usage error, a file that cannot be attached or a
// failed write of the output.
[[nodiscard]] int MachineRunnerMain(int argc, char** argv);

}  // namespace zq::machine
