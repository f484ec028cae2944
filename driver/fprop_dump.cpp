/*
 * Prints a property list to standard output, first the count and then the nodes in link order. It
 * uses printf directly, so the verbosity level does not hold it back.
 */
#include <cstdio>

#include "driver/fprop.h"
#include "menu/csv.h"

namespace zq {

int FPropListDump(const FPropList& list) {
  std::printf("==== Dump of File Property List ====\n");
  std::printf("list count:      %d\n", list.count);
  for (const FPropNode* node = list.head; node; node = node->next) FPropNodeDump(*node);
  return 0;
}

int FPropNodeDump(const FPropNode& node) {
  std::printf("---------------------\n");
  std::printf("File name:       %s\n", node.fileName.empty() ? "(null)" : node.fileName.c_str());
  std::printf("File size:       %X\n", node.fileSize);
  std::printf("Load address:    %04X\n", node.loadAddr);
  std::printf("Start address:   %04X\n", node.startAddr);
  // The entry name is the first field of the menu row; without a row or fields the line is left
  // out.
  if (node.csvRow && !node.csvRow->fields.empty())
    std::printf("Menu entryname:  %s\n", node.csvRow->fields[0].c_str());
  std::printf("Buffer size:     %X\n", node.bufferSize);
  std::printf("Effective size:  %X\n", node.effectiveSize);
  return 0;
}

}  // namespace zq
