// The ZQF reader on arbitrary bytes: a record it accepts must hold what its
// header announces, and must be written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/verbosity.h"
#include "formats/zqf.h"
#include "fuzz_support.h"

namespace {

// Writes the record through a stdio stream that grows in memory and copies the result to `out`.
// The result is true only if both the write and the close succeeded, but `out` is filled in either
// case.
bool WriteToMemory(const zq::ZqfRecord& record, std::vector<uint8_t>& out) {
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* f = open_memstream(&buf, &len);
  if (!f) return false;
  int rc = zq::ZqfWriteStream(record, f);
  // The close must precede the copy: open_memstream makes buf and len valid only after a flush or
  // close. The buffer then belongs to the caller, hence the free below.
  bool closed = std::fclose(f) == 0;
  out.assign(buf, buf + len);
  std::free(buf);
  return rc == 0 && closed;
}

// The help lines a record carries: the first min(helpCount, 3).
int CountedHelp(const zq::ZqfRecord& r) { return r.helpCount < 0 ? 0 : r.helpCount > 3 ? 3 : r.helpCount; }

// Compares field by field. The counts are checked before the loops because the loops index `b`
// with the bounds of `a`.
void CheckSame(const zq::ZqfRecord& a, const zq::ZqfRecord& b) {
  zqfuzz::Check(a.moduleName == b.moduleName, "module name changed");
  zqfuzz::Check(a.fileVersion == b.fileVersion && a.subVersion == b.subVersion, "versions changed");
  zqfuzz::Check(a.startMode == b.startMode && a.startAddr == b.startAddr, "start settings changed");
  zqfuzz::Check(a.config == b.config && a.hardwareType == b.hardwareType, "config or hardware type changed");
  zqfuzz::Check(a.helpCount == b.helpCount, "help line count changed");
  for (int i = 0; i < CountedHelp(a); ++i) zqfuzz::Check(a.help[i] == b.help[i], "a help line changed");
  zqfuzz::Check(a.packageCount == b.packageCount && a.packages.size() == b.packages.size(),
                "package count changed");
  for (size_t i = 0; i < a.packages.size(); ++i) {
    const zq::ZqfChip& p = a.packages[i];
    const zq::ZqfChip& q = b.packages[i];
    zqfuzz::Check(p.number == q.number && p.type == q.type && p.loadAddr == q.loadAddr &&
                      p.loadMode == q.loadMode && p.dataSize == q.dataSize && p.data == q.data,
                  "a package changed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::QuietStdout();
  zq::SetVerbosity(0);
  zq::Bytes bytes(data, size);

  std::unique_ptr<zq::ZqfRecord> record;
  int rc = zq::ZqfReadBuf(record, bytes);
  zqfuzz::Check((rc == 0) == (record != nullptr), "ZqfReadBuf handed out a record on failure, or none on success");

  // The stream form reads the same file the same way.
  if (size > 0) {
    // The cast drops const only to suit the signature; mode "rb" does not write. If no stream can
    // be opened, this comparison is skipped.
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (f) {
      std::unique_ptr<zq::ZqfRecord> viaStream;
      int rs = zq::ZqfReadStream(viaStream, f);
      std::fclose(f);
      zqfuzz::Check(rs == rc, "ZqfReadStream and ZqfReadBuf disagree");
      // The check above made rs equal to rc, so rs == 0 also means that `record` is set.
      if (rs == 0) CheckSame(*record, *viaStream);
    }
  }
  // Leaving only now lets refused inputs go through the stream comparison too.
  if (rc != 0) return 0;

  zqfuzz::Check(zq::IsZqfHeader(bytes), "a record accepted without the magic");
  zqfuzz::Check(record->packageCount >= 0 && static_cast<size_t>(record->packageCount) == record->packages.size(),
                "packages held differ from the package count");
  for (const zq::ZqfChip& chip : record->packages) {
    zqfuzz::Check(chip.data.size() == chip.dataSize, "package data differ from the data size");
  }
  // Indexes outside the list, such as -1 and 1000, must still yield a package whenever the record
  // has one; only an empty record gives -2.
  for (int index : {-1, 0, 1, 1000}) {
    const zq::ZqfChip* chip = nullptr;
    int got = zq::ZqfGetContent(*record, chip, index);
    if (record->packages.empty()) {
      zqfuzz::Check(got == -2, "ZqfGetContent found a package in an empty record");
    } else {
      zqfuzz::Check(got == 0 && chip != nullptr, "ZqfGetContent found no package");
      zqfuzz::Touch(chip->data.data(), chip->data.size());
    }
  }

  std::vector<uint8_t> written;
  zqfuzz::Check(WriteToMemory(*record, written), "a record that was read cannot be written");
  std::unique_ptr<zq::ZqfRecord> back;
  zqfuzz::Check(zq::ZqfReadBuf(back, zq::Bytes(written.data(), written.size())) == 0,
                "a written record is not read back");
  // The round trip compares records, not bytes, so the written file may differ from the input
  // wherever the record does not hold what the input had.
  CheckSame(*record, *back);
  return 0;
}
