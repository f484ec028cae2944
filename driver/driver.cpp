#include "driver/driver.h"

#include <cstdio>

namespace zq {

int RunMain(int, char**) {
  std::fprintf(stderr, "zq-builder: the build is not available yet\n");
  return 1;
}

}  // namespace zq
