/*
 * Answers every request with an empty view, whichever program is named.
 */
#include "image/assets/embedded.h"

namespace zq {
Bytes EmbeddedCode(EmbeddedProgram) { return {}; }
}  // namespace zq
