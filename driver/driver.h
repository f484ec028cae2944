// The entry point of a run: the command line, then the build sequence
// (menu description, validation, loader and browser code, image).
#pragma once

namespace zq {

// Runs one job from start to end and returns the process exit code: 0 for
// a successful build, help, version or tool run, 1 when anything failed
// (after its message on the error stream). Never ends the process itself.
[[nodiscard]] int RunMain(int argc, char** argv);

}  // namespace zq
