// zq-machine: boots a cartridge on the headless machine and prints its screen.
#include "cli/command_line.h"
#include "machine/runner.h"

int main(int argc, char** argv) {
  return zq::CliGuardedMain("zq-machine", zq::machine::MachineRunnerMain, argc, argv);
}
