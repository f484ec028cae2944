// zq-preview: boots a menu image on the headless machine and writes its pages.
#include "cli/command_line.h"
#include "preview/preview.h"

int main(int argc, char** argv) { return zq::CliGuardedMain("zq-preview", zq::preview::PreviewMain, argc, argv); }
