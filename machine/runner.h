// The command-line runner: boots a cartridge, optionally types keys, and
// prints the screen with the event that ended the run.
//
//   zq-machine [FILE.crt] [--c128] [--cart BOARD] [--internal ROM.bin]
//              [--disk D.d64] [--disk9 D.d64] ... [--keys K1,K2,...]
//              [--cycles N] [--wait N] [--follow] [--roms DIR]
//              [--c16] [--ram 16|32|64] [--slot function|c1|c2] [--magicdesk]
//
// The computer is the one FILE's CRT signature names ("C64 CARTRIDGE   ",
// "C128 CARTRIDGE  " or "PLUS4 CARTRIDGE "), the C128 with --c128, or the
// 264 with --c16, which also takes a raw image (the builder's .bin file).
// --c128 and --c16 (or a file of the other computer) do not go together.
// Without FILE the computer starts without a cartridge.
//
// --roms DIR  the computers' own ROMs from the ROM set in DIR
//             (machine/rom_set.h; an image of a ROM's size that is not a
//             known one is refused with its name); without it the machine's
//             stand-in ROMs. On the computers' own ROMs every hand-over
//             holds the ROM's code, and the run goes on through each (as
//             --follow, for all of them): what the program does shows; a
//             bad BASIC state at a hand-over still ends the run
//
// --c128      the machine is a C128 (also when FILE is a C128 CRT file);
//             a C64 CRT on it sends it to C64 mode at reset when it asserts
//             /EXROM or /GAME
// --cart B    the C128 board of FILE instead of the one its loader names
//             (machine/c128/c128_cartridge.h: from128, megabit128, megabit128r1,
//             zq2-128, magicdesk128)
// --internal R  a raw 16K or 32K image in the C128's internal function ROM
//             socket (implies --c128); FILE may then be left out
// --disk F    a D64 image in drive 8 (also --disk8); --disk9, --disk10 and
//             --disk11 for the other drives (machine/drives/drive.h; the serial
//             bus is not modelled, the KERNAL's file calls are served)
// --cycles N  total cycles to run (default 10000000, about ten PAL seconds)
// --wait N    cycles before the first key (default 3000000)
// --keys L    a key list (machine/chips/keyboard.h: KeyListParse) of the
//             computer's keyboard: key names separated by commas, each held
//             and then released for the model's key timing; "LSHIFT+A"
//             holds both; the C64's UP, LEFT, INST, CLR and F2-F8 and the
//             264's INST, CLR and F4-F7 are SHIFT chords. JOY1UP, JOY1DOWN,
//             JOY1LEFT, JOY1RIGHT, JOY1FIRE and the same for JOY2 move the
//             joysticks (on every computer). A chord may end in ":N" to be
//             held N cycles ("JOY2DOWN:600000"). Given more than once, the
//             lists are typed one after the other.
// --follow    go on through the hand-overs whose code the machine's ROM
//             holds (MachineRunFollowing): the KERNAL reset (the C64's
//             $FCE2, the C128's $FF3D, the 264's $FFF6), so that the code it
//             starts shows (a ROM started by a menu, a menu booted through
//             Ultimax), BASIC's interpreter loop (the C64's $A7AE, the
//             264's $8BDC; the C128's RUN at $AF99), which runs a program
//             whose first line is a SYS (a file browser started by a menu),
//             and the C128's switch to C64 mode ($E24B: a C64 program a C128
//             menu started)
// --c16       the 264 (C16, Plus/4), for a raw image
// --ram N     the 264's RAM in K: 16 (a C16), 32 or 64 (default)
// --slot S    the 264 slot of a function ROM: function (the internal
//             function ROM, the default), c1 or c2 (MagicDesk 264 is
//             always in c1)
// --magicdesk a raw image is MagicDesk 264's (default: a function ROM)
//
// Output: the 25 screen lines (trailing blanks cut), then "colours: border
// B, background G", "cartridge: MODEL, mode MODE, bank N", "event: TEXT"
// and "cycles: N" (the cycles run after the reset), then for each chip
// register the machine does not model that the run read (Machine::
// unmodelledReads) "unmodelled register $ADDR read N times, first at cycle
// C". On the 264 the colours
// are TED colour bytes ("border $6E, background $71") and the cartridge
// line names the slot instead of the mode ("cartridge: MODEL, slot SLOT,
// bank N").
#pragma once

namespace zq::machine {

inline constexpr unsigned long kRunnerDefaultCycles = 10'000'000;
inline constexpr unsigned long kRunnerDefaultWait = 3'000'000;

// Runs the command line; returns the exit code: 0 after a run (whatever
// event ended it), 1 for a usage error, a file that cannot be attached or a
// failed write of the output.
[[nodiscard]] int MachineRunnerMain(int argc, char** argv);

}  // namespace zq::machine
