/*
 * Passes the command line to RunMain and returns its exit code.
 */
#include "driver/driver.h"

int main(int argc, char** argv) { return zq::RunMain(argc, argv); }
