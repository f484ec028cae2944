/*
 * Starts zq-report by handing ReportMain and the arguments to CliGuardedMain.
 */
#include "cli/command_line.h"
#include "tools/report_cli.h"

int main(int argc, char** argv) { return zq::CliGuardedMain("zq-report", zq::ReportMain, argc, argv); }
