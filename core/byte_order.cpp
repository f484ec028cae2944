/*
 * Converts between integers and byte sequences by shifting single bytes, so results don't depend
 * on the host's byte order or on alignment. The free functions only assert their bounds, so with
 * NDEBUG nothing is checked and the caller must have tested the length. ByteReader makes that test
 * itself, then calls the free function and advances. A failed read leaves both the position and
 * the output unchanged.
 */
#include "core/byte_order.h"

#include <cassert>

namespace zq {

uint16_t Le16(Bytes b, size_t o) {
  assert(InBounds(b.size(), o, 2));
  // The low byte comes first: bytes 01 08 give 0x0801.
  return static_cast<uint16_t>(b[o] | (b[o + 1] << 8));
}
uint32_t Le24(Bytes b, size_t o) {
  assert(InBounds(b.size(), o, 3));
  return static_cast<uint32_t>(b[o]) | (static_cast<uint32_t>(b[o + 1]) << 8) |
         (static_cast<uint32_t>(b[o + 2]) << 16);
}
uint32_t Le32(Bytes b, size_t o) {
  assert(InBounds(b.size(), o, 4));
  // The cast comes before the shift because a byte of 0x80 or more, promoted to int, would reach
  // the sign bit.
  return Le24(b, o) | (static_cast<uint32_t>(b[o + 3]) << 24);
}
uint16_t Be16(Bytes b, size_t o) {
  assert(InBounds(b.size(), o, 2));
  return static_cast<uint16_t>((b[o] << 8) | b[o + 1]);
}
uint32_t Be32(Bytes b, size_t o) {
  assert(InBounds(b.size(), o, 4));
  return (static_cast<uint32_t>(b[o]) << 24) | (static_cast<uint32_t>(b[o + 1]) << 16) |
         (static_cast<uint32_t>(b[o + 2]) << 8) | static_cast<uint32_t>(b[o + 3]);
}

void PutLe16(MutableBytes b, size_t o, uint16_t v) {
  assert(InBounds(b.size(), o, 2));
  b[o] = static_cast<uint8_t>(v);
  b[o + 1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(MutableBytes b, size_t o, uint32_t v) {
  assert(InBounds(b.size(), o, 4));
  for (int i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutBe16(MutableBytes b, size_t o, uint16_t v) {
  assert(InBounds(b.size(), o, 2));
  b[o] = static_cast<uint8_t>(v >> 8);
  b[o + 1] = static_cast<uint8_t>(v);
}
void PutBe32(MutableBytes b, size_t o, uint32_t v) {
  assert(InBounds(b.size(), o, 4));
  // The shifts run 24, 16, 8, 0, so the highest byte lands at the lowest offset.
  for (int i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

bool ByteReader::U8(uint8_t& out) {
  if (Remaining() < 1) return false;
  out = data_[pos_++];
  return true;
}
bool ByteReader::Le16(uint16_t& out) {
  if (Remaining() < 2) return false;
  // The zq:: prefix is needed: inside the class, the member Le16 hides the free function.
  out = zq::Le16(data_, pos_);
  pos_ += 2;
  return true;
}
bool ByteReader::Le32(uint32_t& out) {
  if (Remaining() < 4) return false;
  out = zq::Le32(data_, pos_);
  pos_ += 4;
  return true;
}
bool ByteReader::Be16(uint16_t& out) {
  if (Remaining() < 2) return false;
  out = zq::Be16(data_, pos_);
  pos_ += 2;
  return true;
}
bool ByteReader::Be32(uint32_t& out) {
  if (Remaining() < 4) return false;
  out = zq::Be32(data_, pos_);
  pos_ += 4;
  return true;
}
bool ByteReader::Take(size_t n, Bytes& out) {
  if (n > Remaining()) return false;
  // No bytes are copied, so the view is valid only while the underlying buffer lives.
  out = data_.subspan(pos_, n);
  pos_ += n;
  return true;
}

}  // namespace zq
