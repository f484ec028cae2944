// The loader header check on arbitrary ROM bytes: it must answer with one of
// its codes, read nothing outside the bytes, and leave the record alone when
// it finds no header.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/verbosity.h"
#include "fuzz_support.h"
#include "core/fprop.h"
#include "image_format/loader_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::QuietStdout();
  zq::SetVerbosity(0);
  zq::CartProp record;
  record.system = 0xDEAD;
  record.offsMagic = 0x1234;
  record.cartProp = 0x5678;
  int rc = zq::CartPropGetHeader(record, zq::Bytes(data, size));
  zqfuzz::Check(rc == 0 || rc == 1 || rc == -95, "CartPropGetHeader result outside its codes");
  if (rc == 0) {
    zqfuzz::Check(record.system == zq::kSystemC64 || record.system == zq::kSystemC128 ||
                      record.system == zq::kSystem264,
                  "a header found for no known system");
  } else if (rc == 1) {
    zqfuzz::Check(record.system == 0xDEAD && record.offsMagic == 0x1234 && record.cartProp == 0x5678,
                  "the record changed although no header was found");
  }
  return 0;
}
