// The serial bus of the computers' own KERNALs, served for the machine's
// drives (machine/drives/drive.h).
//
// The machine does not model the bus's lines down to their timing, nor a
// drive's CPU. Instead it serves the KERNAL's serial routines where the
// KERNAL reaches the bus: TALK, LISTEN, SECOND, TKSA, CIOUT, ACPTR, UNTLK
// and UNLSN, and the two inner entries CHKIN and CHKOUT call when a file
// has no secondary address (the talker's turnaround, the release of ATN).
// On the 264 these are the routines its KERNAL falls back on when no 1551
// answers on the parallel port. Everything above them — OPEN, CHKIN,
// CHRIN, LOAD, the file table, the messages "SEARCHING FOR" and "LOADING"
// — is the KERNAL's own code.
//
// Each served routine leaves what the real one leaves: the status byte (bit
// 7 for a device that does not answer, bit 6 with the last byte, bit 1 for
// a read with no talker), the cells of its byte buffer (the byte CIOUT
// holds back until the next one, or until UNLSN sends it with EOI), the
// registers and flags its caller reads (ACPTR's byte in A, carry clear, the
// I flag clear), the bus lines of the KERNAL's port as the routine leaves
// them, and the timer the routine uses for its time-outs (on the C64 CIA 1's
// timer B, on the 264 the TED's timer 2). The bus takes no time.
//
// The drive answers at the bytes of the protocol: $20+device listen, $40+
// device talk, $3F unlisten, $5F untalk, then a secondary address $60+n
// (data on channel n), $E0+n (close) or $F0+n (open, the name follows); at
// a LISTEN or TALK every drive drops the role it had (a 1541 clears both at
// each command under ATN and takes the one its address names). An
// OPEN or a command on channel 15 is done at the UNLISTEN. Writing to a
// channel other than the error channel (SAVE) is not modelled: the UNLSN
// that would end it declines, and the run stops there.
#pragma once

#include <cstdint>

#include "machine/model_id.h"

namespace zq::machine {

struct Machine;

// A KERNAL's serial routines and the cells they keep.
struct SerialKernal {
  Model kernal;  // the C64's (the C128 in C64 mode too), the C128's, the 264's
  uint16_t talk, listen, second, atnRelease, tksa, turnaround, ciout, untlk, unlsn, acptr;
  uint16_t heldFlag;  // bit 7: CIOUT holds a byte back ($94)
  uint16_t heldByte;  // the byte held back, and the last byte sent ($95)
  uint16_t eoiFlag;   // bit 7 while the held byte goes out with EOI
  uint16_t inByte;    // the byte ACPTR received
  uint16_t bitCount;  // the bit counter, 0 after a byte
};

// The routines of each KERNAL.
extern const SerialKernal kC64Serial;
extern const SerialKernal kC128Serial;
extern const SerialKernal k264Serial;

// Serves the routines of the machine's KERNAL (on a C128 also those of its
// C64 mode) for a machine on the computers' own ROMs; the bus starts with
// nobody addressed (also after a reset, DriveBusReset). Never fails.
void SerialBusInstall(Machine& m);

}  // namespace zq::machine
