// Byte-order helpers: the only place that assembles or splits multi-byte
// numbers. Images, ZQF, P00 and PRG files are little-endian; CRT files are
// big-endian. Readers take a span and an offset and never read outside it:
// the caller checks the length first, and the At... forms return false when
// the bytes are not there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zq {

using Bytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;

// Unchecked forms: `offset + width` must lie within `b` (asserted in debug).
uint16_t Le16(Bytes b, size_t offset);
uint32_t Le24(Bytes b, size_t offset);
uint32_t Le32(Bytes b, size_t offset);
uint16_t Be16(Bytes b, size_t offset);
uint32_t Be32(Bytes b, size_t offset);

void PutLe16(MutableBytes b, size_t offset, uint16_t value);
void PutLe32(MutableBytes b, size_t offset, uint32_t value);
void PutBe16(MutableBytes b, size_t offset, uint16_t value);
void PutBe32(MutableBytes b, size_t offset, uint32_t value);

// True when `count` bytes starting at `offset` lie inside a buffer of `size`
// bytes, without overflowing.
constexpr bool InBounds(size_t size, size_t offset, size_t count) {
  return offset <= size && count <= size - offset;
}

// A bounded reader over a span: every read fails (returns false) rather than
// step outside the data.
class ByteReader {
 public:
  explicit ByteReader(Bytes data, size_t pos = 0) : data_(data), pos_(pos) {}
  size_t Pos() const { return pos_; }
  size_t Remaining() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
  bool Seek(size_t pos) {
    if (pos > data_.size()) return false;
    pos_ = pos;
    return true;
  }
  bool Skip(size_t n) {
    if (n > Remaining()) return false;
    pos_ += n;
    return true;
  }
  bool U8(uint8_t& out);
  bool Le16(uint16_t& out);
  bool Le32(uint32_t& out);
  bool Be16(uint16_t& out);
  bool Be32(uint32_t& out);
  // A view of the next n bytes, advancing past them.
  bool Take(size_t n, Bytes& out);

 private:
  Bytes data_;
  size_t pos_;
};

}  // namespace zq
