/*
 * Passes the command line to zq::ReportMain and exits with its result.
 */
#include "tools/report_cli.h"

int main(int argc, char** argv) { return zq::ReportMain(argc, argv); }
