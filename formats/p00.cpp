/*
 * Reads and builds the 26-byte header of P00 files. P00New checks an image and lets P00GetHeader
 * fill a record that points into the caller's buffer; P00GetContent later copies from that buffer,
 * which must still exist. P00MakeHeader serves the writing side and needs no record.
 */
#include "formats/p00.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/verbosity.h"

namespace zq {
namespace {

constexpr char kSignatureText[] = "C64File";
static_assert(sizeof kSignatureText - 1 == p00::kSignatureSize);

}  // namespace

bool IsP00Header(Bytes bytes) {
  return bytes.size() >= p00::kSignatureSize &&
         std::memcmp(bytes.data() + p00::kSignature, kSignatureText, p00::kSignatureSize) == 0;
}

int P00GetHeader(P00Record& record, Bytes bytes) {
  if (bytes.size() < p00::kHeaderSize) return -2;
  if (!IsP00Header(bytes)) return -1;
  if (bytes.size() > p00::kMaxFileSize) return -3;
  // The size limit above keeps the cast lossless: the largest file, 65535 bytes, gives 65509.
  record.payloadSize = static_cast<uint16_t>(bytes.size() - p00::kPayload);
  record.recordSize = bytes[p00::kRecordSize];
  record.payload = bytes.data() + p00::kPayload;
  size_t n = 0;
  // A full 16-character name stops at n = 16, the last element of name, which takes the
  // terminator.
  while (n < p00::kNameSize && bytes[p00::kName + n] != 0) {
    record.name[n] = static_cast<char>(bytes[p00::kName + n]);
    ++n;
  }
  record.name[n] = '\0';
  return 0;
}

int P00New(std::unique_ptr<P00Record>& out, Bytes bytes) {
  // Stricter than P00GetHeader: an image of 26 to 31 bytes is refused here.
  if (bytes.size() < p00::kMinFileSize) return -2;
  if (!IsP00Header(bytes)) return -1;
  if (bytes.size() > p00::kMaxFileSize) return -3;
  std::unique_ptr<P00Record> record(new (std::nothrow) P00Record());
  if (!record) return -9;
  int rc = P00GetHeader(*record, bytes);
  if (rc != 0) return rc;
  out = std::move(record);
  return 0;
}

int P00GetContent(const P00Record& record, std::vector<uint8_t>& out) {
  if (record.payloadSize == 0 || record.payload == nullptr) return 1;
  try {
    out.assign(record.payload, record.payload + record.payloadSize);
  } catch (const std::bad_alloc&) {
    return -9;
  }
  return 0;
}

int P00PrintHeader(const P00Record& record) {
  Out(0, "---------------------\n");
  Out(0, "P00 Name:        %s\n", record.name);
  return 0;
}

std::array<uint8_t, p00::kHeaderSize> P00MakeHeader(std::string_view name) {
  // Zero-filling supplies the name padding, the terminator and the record size.
  std::array<uint8_t, p00::kHeaderSize> header{};
  std::memcpy(header.data() + p00::kSignature, kSignatureText, p00::kSignatureSize);
  size_t n = std::min(name.size(), p00::kNameSize);
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = static_cast<uint8_t>(name[i]) & 0x7F;
    // 0x61 becomes 0x41, while 0x31 stays because bit 6 is clear.
    if ((c & 0x60) == 0x60) c &= static_cast<uint8_t>(~0x20);
    header[p00::kName + i] = c;
  }
  return header;
}

}  // namespace zq
