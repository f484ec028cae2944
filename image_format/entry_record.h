// The entry record of one menu entry as the builder writes it (the layout is
// entry_record in menu_layout.h; image_reader.h reads it back).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_order.h"

namespace zq {

// Every field of one record, as values.
struct EntryRecordFields {
  uint8_t size = 0;  // the record's length in bytes
  uint8_t confReg = 0;
  uint16_t progSize = 0;
  uint16_t loadAddr = 0;
  uint8_t startMode = 0;
  uint16_t startAddr = 0;
  uint8_t bank = 0;
  uint16_t bankOffset = 0;
  uint8_t helpCount = 0;
  uint8_t loadMode = 0;
  uint8_t config = 0;
  uint8_t system = 0;
  uint8_t keyCode = 0;
  uint8_t keyAlt = 0;
  std::string name;               // ASCII; stored in PETSCII
  std::vector<std::string> help;  // the help lines that are stored, in order
};

// Writes the record into the first `fields.size` bytes of `out`: zeros, the
// fixed part, then the name and help lines, each converted and
// NUL-terminated. The caller has sized the record to hold them (`out` at
// least `fields.size` bytes, the texts inside it); false, with nothing
// written, when they do not fit.
[[nodiscard]] bool WriteEntryRecord(const EntryRecordFields& fields, MutableBytes out);

// Converts a NUL-terminated text (or the whole span) to PETSCII in place:
// $5B-$7E are XORed with $20, $41-$5A get bit 7; other bytes stay.
void AsciiToPetscii(MutableBytes text);
// A text that AsciiToPetscii turns into exactly these bytes: $C1-$DA lose
// bit 7, $41-$5E and $7B-$7F are XORed with $20, other bytes stay.
std::string AsciiOfPetscii(std::string_view bytes);

}  // namespace zq
