/*
 * Turns one ZQF package into a PRG, P00, BIN or CRT file. The first three are plain
 * concatenations: each writer gathers an optional header, an optional load address and the package
 * data as byte views, and WriteParts writes them in that order. The CRT writer instead builds a
 * CrtHeader with one packet and streams it into the OutputFile. In both paths Commit comes last
 * and is reached only when the writes before it succeeded.
 */
#include "formats/file_writers.h"

#include <cerrno>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>

#include "core/byte_order.h"
#include "core/file_io.h"
#include "core/fprop.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "formats/p00.h"

namespace zq {
namespace {

// The package's data bytes (never more than it holds).
Bytes DataOf(const ZqfChip& package) {
  // dataSize is a declared size and can exceed the stored bytes. first() must not get a count
  // above the view's length, so the smaller one wins: dataSize 8192 with 100 stored bytes yields
  // 100.
  return Bytes(package.data).first(std::min<size_t>(package.dataSize, package.data.size()));
}

// Writes `parts` one after the other to a new file at `path`.
int WriteParts(const std::string& path, std::initializer_list<Bytes> parts) {
  OutputFile file;
  if (file.Open(path) != 0) {
    // errno is saved first because printing the message may overwrite it before ErrSystemReason
    // gets the cause.
    const int reason = errno;
    Err(0, "error creating output file: %s\n", path.c_str());
    ErrSystemReason(path, "create", reason);
    return -2;
  }
  for (Bytes part : parts) {
    if (file.Write(part.data(), part.size()) != 0) {
      const int reason = errno;
      Err(0, "error writing output file: %s\n", path.c_str());
      ErrSystemReason(path, "write", reason);
      return -2;
    }
  }
  if (file.Commit() != 0) {
    const int reason = errno;
    Err(0, "error writing output file: %s\n", path.c_str());
    ErrSystemReason(path, "write", reason);
    return -2;
  }
  return 0;
}

// The CRT kind of each memory configuration of the config byte (bits 7-6),
// and whether an Ultimax ROM of up to 8K is placed at $E000.
struct CrtModeRule {
  int32_t cartMode;
  int32_t kind;
  bool highRom;
};
constexpr CrtModeRule kCrtModeRules[] = {
    {kCart16K, kCrt16K, false},
    {kCart8K, kCrt8K, false},
    {kCartUltimax, kCrtUltimax, true},
    {kCartOff, kCrtOff, false},
};
constexpr uint32_t kHighRomMaxSize = 8192;

CrtModeRule CrtModeOfConfig(int32_t config) {
  const int32_t mode = CartModeOfConfig(static_cast<uint32_t>(config));
  for (const CrtModeRule& row : kCrtModeRules) {
    if (row.cartMode == mode) return row;
  }
  return {mode, kCrtOff, false};
}

}  // namespace

int WritePrgFile(const ZqfRecord&, const ZqfChip& package, const std::string& path) {
  std::array<uint8_t, 2> loadAddr;
  PutLe16(loadAddr, 0, package.loadAddr);
  return WriteParts(path, {loadAddr, DataOf(package)});
}

int WriteP00File(const ZqfRecord& record, const ZqfChip& package, const std::string& path) {
  const auto header = P00MakeHeader(record.moduleName);
  std::array<uint8_t, 2> loadAddr;
  PutLe16(loadAddr, 0, package.loadAddr);
  return WriteParts(path, {header, loadAddr, DataOf(package)});
}

int WriteBinFile(const ZqfRecord&, const ZqfChip& package, const std::string& path) {
  return WriteParts(path, {DataOf(package)});
}

int WriteCrtFile(const ZqfRecord& record, const ZqfChip& package, const std::string& path) {
  OutputFile file;
  if (file.Open(path) != 0) {
    const int reason = errno;
    Err(0, "error creating output file: %s\n", path.c_str());
    ErrSystemReason(path, "create", reason);
    return -2;
  }
  const Bytes data = DataOf(package);
  const CrtModeRule rule = CrtModeOfConfig(record.config);
  // 0xE000 plus 8192 bytes ends exactly at 0x10000, the top of the C64's address space. An Ultimax
  // package of 8193 bytes therefore goes to 0x8000, as the other kinds do.
  const uint16_t loadAddr = (rule.highRom && data.size() <= kHighRomMaxSize) ? 0xE000 : 0x8000;

  std::unique_ptr<CrtHeader> header;
  if (CrtCreateHeader(header, rule.kind, record.moduleName, kSystemC64) != 0) {
    Err(0, "error creating CRT header \n");
    return -4;
  }
  // A packet's size field has 16 bits: a larger package would lose its end.
  if (data.size() > crt::kMaxChipData) {
    Err(0, "error creating CHIP package: %zu bytes do not fit in a CRT packet (65535 at most)\n",
        data.size());
    return -2;
  }
  // The packet keeps a view of the package's bytes, so the package must stay unchanged until
  // CrtWriteStream returns.
  if (CrtAddChip(*header, data, kChipFlash, 0, loadAddr) != 0) {
    Err(0, "error creating CHIP package\n");
    return -2;
  }
  // The || skips Commit when streaming fails, so an incomplete CRT file is not committed.
  if (CrtWriteStream(*header, file.Stream()) != 0 || file.Commit() != 0) {
    const int reason = errno;
    Err(0, "error writing CRT file \n");
    ErrSystemReason(path, "write", reason);
    return -2;
  }
  return 0;
}

}  // namespace zq
