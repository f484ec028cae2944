/*
 * Hands RunMain to the guard and returns the guard's exit code.
 */
#include "cli/command_line.h"
#include "driver/driver.h"

int main(int argc, char** argv) { return zq::CliGuardedMain("zq-builder", zq::RunMain, argc, argv); }
