// The P00 reader on arbitrary bytes: header, record and content must stay
// inside the file image and agree with each other.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/verbosity.h"
#include "formats/p00.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::QuietStdout();
  zq::SetVerbosity(0);
  zq::Bytes bytes(data, size);

  // Asked separately from P00GetHeader so that the two answers can be held against each other
  // below.
  bool isP00 = zq::IsP00Header(bytes);
  zq::P00Record header;
  int rc = zq::P00GetHeader(header, bytes);
  zqfuzz::Check(rc == 0 || rc == -1 || rc == -2 || rc == -3, "P00GetHeader result outside its codes");
  // Length is judged before signature: a short file must give -2 even when its signature is
  // missing too, and -1 is demanded only from files long enough for a header.
  if (size < zq::p00::kHeaderSize) zqfuzz::Check(rc == -2, "a short file not refused with -2");
  else if (!isP00) zqfuzz::Check(rc == -1, "a file without signature not refused with -1");
  if (rc == 0) {
    zqfuzz::Check(isP00, "a header accepted without its signature");
    zqfuzz::Check(std::strlen(header.name) <= zq::p00::kNameSize, "name longer than 16 characters");
    // The payload is a pointer into the input rather than a copy, so the record is usable only as
    // long as those bytes are.
    zqfuzz::Check(header.payload == data + zq::p00::kPayload, "payload does not follow the header");
    zqfuzz::Check(header.payloadSize == size - zq::p00::kPayload, "payload size is not the rest of the file");
    zqfuzz::Touch(header.payload, header.payloadSize);
    zq::P00PrintHeader(header);
  }

  std::unique_ptr<zq::P00Record> record;
  rc = zq::P00New(record, bytes);
  // Comparing the two truth values covers both mismatches: success without a record, and failure
  // with one.
  zqfuzz::Check((rc == 0) == (record != nullptr), "P00New handed out a record on failure, or none on success");
  if (rc == 0) {
    zqfuzz::Check(size >= zq::p00::kMinFileSize, "P00New took a file below 32 bytes");
    std::vector<uint8_t> content;
    int got = zq::P00GetContent(*record, content);
    zqfuzz::Check(got == 0, "P00GetContent failed on a record with a payload");
    zqfuzz::Check(content.size() == size - zq::p00::kPayload, "content is not the whole payload");
    // The size check has to come first, since memcmp reads content.size() bytes from the input as
    // well.
    zqfuzz::Check(std::memcmp(content.data(), data + zq::p00::kPayload, content.size()) == 0,
                  "content differs from the payload");

    // The header written for the record's name reads back as a P00 header.
    auto made = zq::P00MakeHeader(record->name);
    zq::P00Record again;
    // Only acceptance is tested here; the name read back is not compared with the original.
    zqfuzz::Check(zq::P00GetHeader(again, zq::Bytes(made.data(), made.size())) == 0,
                  "a made header is not read back");
  }
  return 0;
}
