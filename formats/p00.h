// P00: a 26-byte header with the Commodore file name, then the file's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "driver/byte_order.h"

namespace zq {

// Header layout.
namespace p00 {
inline constexpr size_t kSignature = 0;  // "C64File", 7 bytes
inline constexpr size_t kSignatureSize = 7;
inline constexpr size_t kName = 8;  // 16 bytes, 0-padded
inline constexpr size_t kNameSize = 16;
inline constexpr size_t kNameTerminator = 24;
inline constexpr size_t kRecordSize = 25;
inline constexpr size_t kPayload = 26;
inline constexpr size_t kHeaderSize = 26;
static_assert(kPayload == kHeaderSize);
}  // namespace p00

struct P00Record {
  uint16_t payloadSize = 0;
  uint8_t recordSize = 0;
  const uint8_t* payload = nullptr;  // into the caller's buffer, not owned
  char name[17] = {};
};

// True when the first 7 bytes are "C64File" (false when there are fewer).
bool IsP00Header(Bytes bytes);
// Fills `record` from a file image. 0, -2 (fewer than 26 bytes), -1 (no signature).
[[nodiscard]] int P00GetHeader(P00Record& record, Bytes bytes);
// 0, -2 (fewer than 32 bytes), -1 (no signature), -9 (no memory).
[[nodiscard]] int P00New(std::unique_ptr<P00Record>& out, Bytes bytes);
// Copies the whole payload (load address included). 0, or 1 when it is empty
// (out untouched).
[[nodiscard]] int P00GetContent(const P00Record& record, std::vector<uint8_t>& out);
int P00PrintHeader(const P00Record& record);

// The 26-byte header written for a file named `name`.
std::array<uint8_t, p00::kHeaderSize> P00MakeHeader(std::string_view name);

}  // namespace zq
