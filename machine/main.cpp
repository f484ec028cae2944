// zq-machine: boots a cartridge on the headless C64 and prints its screen.
#include "machine/runner.h"

int main(int argc, char** argv) { return zq::machine::MachineRunnerMain(argc, argv); }
