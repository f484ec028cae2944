// P00: a 26-byte header with the Commodore file name, then the file's bytes
// (for a program: its two-byte load address, then the program).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/byte_order.h"

namespace zq {

// Header layout.
namespace p00 {
inline constexpr size_t kSignature = 0;  // "C64File", 7 bytes
inline constexpr size_t kSignatureSize = 7;
inline constexpr size_t kZero = 7;       // 0, not looked at when read
inline constexpr size_t kName = 8;       // 16 bytes, 0-padded
inline constexpr size_t kNameSize = 16;
inline constexpr size_t kNameTerminator = 24;
inline constexpr size_t kRecordSize = 25;
inline constexpr size_t kPayload = 26;
inline constexpr size_t kHeaderSize = 26;
// P00New takes only files whose payload holds at least 6 bytes.
inline constexpr size_t kMinFileSize = 32;
// Sizes are 16-bit quantities: a file must stay below 64K.
inline constexpr size_t kMaxFileSize = 0xFFFF;
static_assert(kSignature + kSignatureSize == kZero);
static_assert(kName + kNameSize == kNameTerminator);
static_assert(kRecordSize + 1 == kHeaderSize);
static_assert(kPayload == kHeaderSize);
}  // namespace p00

// A P00 file held in a caller's buffer.
struct P00Record {
  uint16_t payloadSize = 0;          // file size - 26
  uint8_t recordSize = 0;            // byte 25
  const uint8_t* payload = nullptr;  // into the caller's buffer, not owned
  char name[17] = {};                // up to 16 characters, always terminated
};

// True when `bytes` starts with "C64File" (false when there are fewer bytes).
bool IsP00Header(Bytes bytes);

// Fills `record` from the file image `bytes` (the record then points into
// it). Returns 0; -2 fewer than 26 bytes; -1 no signature; -3 a file of 64K
// or more (its sizes do not fit the format's 16 bits).
[[nodiscard]] int P00GetHeader(P00Record& record, Bytes bytes);

// Creates a record for the file image `bytes` (which must outlive it).
// Returns 0; -2 fewer than 32 bytes; -1 no signature; -3 64K or more;
// -9 no memory. Nothing is handed out on failure.
[[nodiscard]] int P00New(std::unique_ptr<P00Record>& out, Bytes bytes);

// Copies the whole payload (load address included) into `out`, owned by the
// caller. Returns 0; 1 when the payload is empty (`out` untouched); -9 when
// the copy cannot be allocated (`out` untouched).
[[nodiscard]] int P00GetContent(const P00Record& record, std::vector<uint8_t>& out);

// Prints the record's name on standard output. Returns 0.
int P00PrintHeader(const P00Record& record);

// The 26-byte header written for a file named `name`: signature, the name
// cut to 16 characters in upper case (bit 7 cleared, 0x60-0x7F lose bit 5),
// 0-padded, then the terminator and record size 0.
std::array<uint8_t, p00::kHeaderSize> P00MakeHeader(std::string_view name);

}  // namespace zq
