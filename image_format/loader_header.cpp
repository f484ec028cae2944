/*
 * Recognises the cartridge header form at the start of a loader ROM and extracts its two pointers
 * as ROM offsets. CartPropGetHeader picks the form by its signature or name; C64Header and
 * TextHeader then locate the pointer fields, and ReadPointers fetches them. Results gather in a
 * local Found and reach the caller's record only on success.
 */
#include "image_format/loader_header.h"

#include <cstring>

#include "core/fprop.h"
#include "image_format/loader_layout.h"

namespace zq {
namespace {

using namespace loader;

constexpr int kNoHeader = 1;
constexpr int kMalformed = -95;

// The bounds test must come first: a ROM too short for the pattern counts as no match, and memcmp
// stays inside it.
bool HasBytes(Bytes rom, size_t offset, const void* bytes, size_t count) {
  return InBounds(rom.size(), offset, count) && std::memcmp(rom.data() + offset, bytes, count) == 0;
}

// A header pointer as a ROM offset. A cartProp pointer of 0 means "none".
uint16_t RomOffset(uint16_t pointer) { return static_cast<uint16_t>(pointer - kRomBase); }
// 0 has to be caught before the subtraction, which would wrap it to 0x8000; $8010 gives 0x0010.
uint16_t PropOffset(uint16_t pointer) { return pointer == 0 ? 0 : RomOffset(pointer); }

struct Found {
  uint32_t system;
  uint16_t offsMagic;
  uint16_t cartProp;
};

// Reads the two pointers at `magicAt` and `propAt` (propAt 0: none).
// False when they lie outside the bytes.
bool ReadPointers(Bytes rom, size_t magicAt, size_t propAt, Found& found) {
  if (!InBounds(rom.size(), magicAt, 2)) return false;
  found.offsMagic = RomOffset(Le16(rom, magicAt));
  found.cartProp = 0;
  if (propAt != 0) {
    if (!InBounds(rom.size(), propAt, 2)) return false;
    found.cartProp = PropOffset(Le16(rom, propAt));
  }
  return true;
}

int C64Header(Bytes rom, Found& found) {
  found.system = kSystemC64;
  if (HasBytes(rom, kC64Name, kC64NameText, kC64NameSize))
    return ReadPointers(rom, kC64OffsMagic, kC64CartProp, found) ? 0 : kMalformed;
  // Steps over whole JMP instructions, so operand bytes are never taken for the 00 end mark. With
  // JMPs at 9 and 12 and the 00 at 15, offsMagic is read at 17.
  for (size_t p = kJumpListStart; p <= kScanLimit; p += kJumpSize) {
    if (p >= rom.size()) return kMalformed;
    if (rom[p] == 0) return ReadPointers(rom, p + kJumpListOffsMagic, 0, found) ? 0 : kMalformed;
    if (rom[p] != kJumpOpcode) return kMalformed;
  }
  return kMalformed;
}

int TextHeader(Bytes rom, uint32_t system, Found& found) {
  found.system = system;
  for (size_t p = kTextStart; p <= kScanLimit && p < rom.size(); ++p)
    if (rom[p] == 0) return ReadPointers(rom, p + kTextOffsMagic, p + kTextCartProp, found) ? 0 : kMalformed;
  return kMalformed;
}

}  // namespace

int CartPropGetHeader(CartProp& record, Bytes rom) {
  Found found{};
  int result;
  if (HasBytes(rom, kC64Signature, kC64SignatureBytes, kC64SignatureSize)) {
    result = C64Header(rom, found);
  } else if (HasBytes(rom, kSystemName, kC128NameText, kSystemNameSize)) {
    result = TextHeader(rom, kSystemC128, found);
  } else if (HasBytes(rom, kSystemName, k264NameText, kSystemNameSize) ||
             HasBytes(rom, kSystemName, k264FunctionRomNameText, kSystemNameSize)) {
    result = TextHeader(rom, kSystem264, found);
  } else if (HasBytes(rom, kSystemName, kShortNameText, kShortNameSize)) {
    // This test has to stay last, since "CBM" is also a prefix of the three longer names.
    found.system = kSystemC128;
    result = ReadPointers(rom, kShortOffsMagic, kShortCartProp, found) ? 0 : kMalformed;
  } else {
    return kNoHeader;
  }
  if (result != 0) return result;
  record.system = found.system;
  record.offsMagic = found.offsMagic;
  record.cartProp = found.cartProp;
  return 0;
}

}  // namespace zq
