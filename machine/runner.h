// The command-line runner: boots a cartridge, optionally types keys, and
// prints the screen with the event that ended the run.
//
//   zq-machine FILE.crt [--c128] [--cart BOARD] [--internal ROM.bin]
//              [--disk D.d64] [--disk9 D.d64] ... [--keys K1,K2,...]
//              [--cycles N] [--wait N] [--follow]
//   zq-machine --c128 --internal ROM.bin [...]
//
// --c128      the machine is a C128 (also when FILE is a C128 CRT file,
//             "C128 CARTRIDGE  "); a C64 CRT on it sends it to C64 mode at
//             reset when it asserts /EXROM or /GAME
// --cart B    the C128 board of FILE instead of the one its loader names
//             (machine/c128_cartridge.h: from128, megabit128, megabit128r1,
//             zq2-128, magicdesk128)
// --internal R  a raw 16K or 32K image in the C128's internal function ROM
//             socket (implies --c128); FILE may then be left out
// --disk F    a D64 image in drive 8 (also --disk8); --disk9, --disk10 and
//             --disk11 for the other drives (machine/drive.h; the serial
//             bus is not modelled, the KERNAL's file calls are served)
// --cycles N  total cycles to run (default 10000000, about ten PAL seconds)
// --wait N    cycles before the first key (default 3000000)
// --keys L    a key list (machine/keyboard.h: KeyListParse): key names
//             separated by commas, each held for kKeyHoldCycles and
//             followed by kKeyGapCycles released; "LSHIFT+A" holds both,
//             UP, LEFT, INST, CLR and F2-F8 are SHIFT chords. Given more
//             than once, the lists are typed one after the other.
// --follow    go on through the hand-overs whose code the machine's ROM
//             holds (MachineRunFollowing): the KERNAL reset ($FCE2; the
//             C128's $FF3D), so that the code it starts shows (a ROM started
//             by a menu, a menu booted through Ultimax), BASIC's interpreter
//             loop ($A7AE), which runs a program whose first line is a SYS
//             (a file browser started by a menu), and the C128's switch to
//             C64 mode ($E24B: a C64 program a C128 menu started)
//
// Output: the 25 screen lines (trailing blanks cut), then "colours: border
// B, background G", "cartridge: MODEL, mode MODE, bank N", "event: TEXT"
// and "cycles: N" (the cycles run after the reset).
#pragma once

namespace zq::machine {

inline constexpr unsigned long kRunnerDefaultCycles = 10'000'000;
inline constexpr unsigned long kRunnerDefaultWait = 3'000'000;

// Runs the command line; returns the exit code: 0 after a run (whatever
// event ended it), 1 for a usage error, a file that cannot be attached or a
// failed write of the output.
[[nodiscard]] int MachineRunnerMain(int argc, char** argv);

}  // namespace zq::machine
