// zq-preview: boots a menu image on the headless C64 and writes its pages.
#include "preview/preview.h"

int main(int argc, char** argv) { return zq::preview::PreviewMain(argc, argv); }
