// The CRT reader on arbitrary bytes: every packet must lie inside the image,
// the content must be the packets' data, and a header made from what was
// read must be written and read back with the same packets.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/fprop.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "fuzz_support.h"

namespace {

// An empty part passes without a look at its pointer, since a packet without data need not point
// into the image. Otherwise both ends are tested, and a part ending exactly at the image's end
// still counts as inside.
bool Inside(zq::Bytes part, const uint8_t* begin, size_t size) {
  if (part.empty()) return true;
  return part.data() >= begin && part.data() + part.size() <= begin + size;
}

// Writes `header` into memory. False when the writer failed.
bool WriteToMemory(const zq::CrtHeader& header, std::vector<uint8_t>& out) {
  char* buf = nullptr;
  size_t len = 0;
  // The stream allocates `buf` itself and updates `buf` and `len` only on a flush or close. So
  // fclose has to come before the copy into `out`, and the buffer must be released with free.
  std::FILE* f = open_memstream(&buf, &len);
  if (!f) return false;
  int rc = zq::CrtWriteStream(header, f);
  bool closed = std::fclose(f) == 0;
  out.assign(buf, buf + len);
  std::free(buf);
  return rc == 0 && closed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::QuietStdout();
  zq::SetVerbosity(0);
  zq::Bytes bytes(data, size);

  zq::CrtHeader plain;
  // The header parser runs alone first, so that inputs which the full reader below refuses still
  // exercise it and the printout.
  int rc = zq::CrtGetHeader(plain, bytes);
  zqfuzz::Check(rc == 0 || rc == -1 || rc == -2, "CrtGetHeader result outside its codes");
  if (rc == 0) {
    zqfuzz::Check(zq::IsCrtHeader(bytes), "a header accepted without the C64 signature");
    zqfuzz::Check(plain.name.size() <= zq::crt::kNameSize, "name longer than 32 characters");
    zq::CrtPrintHeader(plain);
  }

  std::unique_ptr<zq::CrtHeader> header;
  rc = zq::CrtReadBuf(header, bytes);
  // Everything after this relies on `rc` alone before it dereferences `header`, so the code and
  // the pointer must agree.
  zqfuzz::Check((rc == 0) == (header != nullptr), "CrtReadBuf handed out a header on failure, or none on success");
  if (rc != 0) return 0;
  zqfuzz::Check(size >= 96, "CrtReadBuf took a file below 96 bytes");

  size_t total = 0;
  for (const zq::CrtChip& chip : header->chips) {
    // Packet data are views into the input rather than copies, so the range is checked before
    // Touch reads it.
    zqfuzz::Check(Inside(chip.data, data, size), "packet data outside the image");
    zqfuzz::Check(chip.data.size() == chip.dataSize, "packet data shorter than its size field");
    zqfuzz::Touch(chip.data.data(), chip.data.size());
    total += chip.data.size();
  }
  std::vector<uint8_t> content;
  int got = zq::CrtGetContent(*header, content);
  // When there is no packet, or when packets are all empty, CrtGetContent must answer 1 and leave
  // `content` empty; with any data at all it must answer 0.
  if (total == 0) {
    zqfuzz::Check(got == 1 && content.empty(), "content of packets without data");
  } else {
    zqfuzz::Check(got == 0 && content.size() == total, "content is not all packet data");
    size_t at = 0;
    for (const zq::CrtChip& chip : header->chips) {
      // The total size was checked above, so `at` plus the packet size stays within `content`.
      zqfuzz::Check(std::memcmp(content.data() + at, chip.data.data(), chip.data.size()) == 0,
                    "content differs from the packets, in file order");
      at += chip.data.size();
    }
  }

  // Write what was read as a plain C64 cartridge and read it back.
  std::unique_ptr<zq::CrtHeader> made;
  zqfuzz::Check(zq::CrtCreateHeader(made, header->crtClass, header->name, zq::kSystemC64) == 0,
                "CrtCreateHeader failed");
  for (const zq::CrtChip& chip : header->chips) {
    zqfuzz::Check(zq::CrtAddChip(*made, chip.data, chip.chipType, chip.bank, chip.loadAddr) == 0,
                  "CrtAddChip refused packet data that came from a file");
  }
  std::vector<uint8_t> written;
  zqfuzz::Check(WriteToMemory(*made, written), "CrtWriteStream failed");
  // Each packet adds its own header and its data with no padding between them. The loop further
  // down relies on this sum being exact.
  size_t expectedSize = zq::crt::kHeaderSize;
  for (const zq::CrtChip& chip : header->chips) expectedSize += zq::crt::kChipHeaderSize + chip.data.size();
  zqfuzz::Check(written.size() == expectedSize, "written file size is not header plus packets");

  std::unique_ptr<zq::CrtHeader> back;
  rc = zq::CrtReadBuf(back, zq::Bytes(written.data(), written.size()));
  // A CRT header is 64 bytes and a packet header 16, so one packet with 10 data bytes gives 64 +
  // 16 + 10 = 90 bytes. Such a file is written correctly and still refused by the reader, which is
  // the expected outcome here.
  if (written.size() < 96) {
    zqfuzz::Check(rc == -2, "a written file below 96 bytes not refused");
    return 0;
  }
  zqfuzz::Check(rc == 0, "a written file is not read back");
  zqfuzz::Check(back->name == header->name, "name changed on the way through a file");
  // The reader takes a packet only while 32 bytes remain from its start.
  size_t pos = zq::crt::kHeaderSize, expected = 0;
  // The subtraction cannot wrap: `pos` advances by the same amounts that made up `expectedSize`,
  // which equals the written size. For example, a last packet with 10 data bytes takes 26 bytes,
  // fewer than 32, so it is not expected back.
  while (expected < header->chips.size() && written.size() - pos >= 32) {
    pos += zq::crt::kChipHeaderSize + header->chips[expected].data.size();
    ++expected;
  }
  zqfuzz::Check(back->chips.size() == expected, "packets lost or gained on the way through a file");
  for (size_t i = 0; i < expected; ++i) {
    const zq::CrtChip& a = header->chips[i];
    const zq::CrtChip& b = back->chips[i];
    // Only the first `expected` packets are compared. Equal size fields are required before the
    // data comparison, which takes its length from the original packet.
    zqfuzz::Check(a.chipType == b.chipType && a.bank == b.bank && a.loadAddr == b.loadAddr &&
                      a.dataSize == b.dataSize,
                  "packet fields changed on the way through a file");
    zqfuzz::Check(std::memcmp(a.data.data(), b.data.data(), a.data.size()) == 0,
                  "packet data changed on the way through a file");
  }
  return 0;
}
