/*
 * Builds one menu entry record in a caller's buffer and converts its texts between ASCII and
 * PETSCII. WriteEntryRecord measures the texts before it writes, then fills the fixed fields, and
 * PutText appends the name and help lines one behind the other, each starting at the offset the
 * one before returned.
 */
#include "image_format/entry_record.h"

#include <algorithm>

#include "image_format/menu_layout.h"

namespace zq {
namespace {

namespace rec = entry_record;

// Copies `text` and its terminator to `out` at `at`, converted; returns the
// offset behind the terminator.
size_t PutText(MutableBytes out, size_t at, const std::string& text) {
  std::copy(text.begin(), text.end(), out.begin() + at);
  out[at + text.size()] = 0;
  AsciiToPetscii(out.subspan(at, text.size() + 1));
  return at + text.size() + 1;
}

}  // namespace

bool WriteEntryRecord(const EntryRecordFields& f, MutableBytes out) {
  size_t texts = f.name.size() + 1;
  for (const std::string& line : f.help) texts += line.size() + 1;
  // The test against kName has to precede the subtraction, which would otherwise wrap for a record
  // shorter than its fixed part.
  if (f.size > out.size() || f.size < rec::kName || texts > f.size - rec::kName) return false;
  MutableBytes r = out.first(f.size);
  std::fill(r.begin(), r.end(), 0);
  r[rec::kRecordSize] = f.size;
  r[rec::kConfReg] = f.confReg;
  PutLe16(r, rec::kProgSize, f.progSize);
  PutLe16(r, rec::kLoadAddr, f.loadAddr);
  r[rec::kStartMode] = f.startMode;
  PutLe16(r, rec::kStartAddr, f.startAddr);
  r[rec::kBank] = f.bank;
  PutLe16(r, rec::kBankOffset, f.bankOffset);
  r[rec::kHelpCount] = f.helpCount;
  r[rec::kLoadMode] = f.loadMode;
  r[rec::kConfig] = f.config;
  r[rec::kSystem] = f.system;
  r[rec::kKeyCode] = f.keyCode;
  r[rec::kKeyAlt] = f.keyAlt;
  size_t at = PutText(r, rec::kName, f.name);
  for (const std::string& line : f.help) at = PutText(r, at, line);
  return true;
}

// Swaps the letter ranges: 'a' ($61) becomes $41 and 'A' ($41) becomes $C1.
void AsciiToPetscii(MutableBytes text) {
  for (uint8_t& c : text) {
    if (c == 0) break;
    if (c >= 0x5B && c <= 0x7E)
      c ^= 0x20;
    else if (c >= 0x41 && c <= 0x5A)
      c |= 0x80;
  }
}

// The way back: $C1 becomes $41 and $41 becomes $61. Unlike AsciiToPetscii, it does not stop at a
// NUL.
std::string AsciiOfPetscii(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b >= 0xC1 && b <= 0xDA)
      c = static_cast<char>(b & 0x7F);
    else if ((b >= 0x41 && b <= 0x5E) || (b >= 0x7B && b <= 0x7F))
      c = static_cast<char>(b ^ 0x20);
  }
  return out;
}

}  // namespace zq
