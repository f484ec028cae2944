// The build sequence: command line, menu description, validation, loader and
// browser code, image. Returns the process exit code.
#pragma once

namespace zq {

int RunMain(int argc, char** argv);

}  // namespace zq
