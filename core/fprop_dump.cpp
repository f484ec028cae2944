#include "core/fprop.h"
#include "core/verbosity.h"
#include "core/csv_row.h"

namespace zq {

int FPropListDump(const FPropList& list) {
  Out(0, "==== Dump of File Property List ====\n");
  Out(0, "list count:      %d\n", list.count);
  for (const FPropNode* node = list.head; node; node = node->next) (void)FPropNodeDump(*node);
  return 0;
}

int FPropNodeDump(const FPropNode& node) {
  Out(0, "---------------------\n");
  // A node without a file (a text line) shows its name as the C library
  // shows a missing text.
  Out(0, "File name:       %s\n", node.fileName.empty() ? "(null)" : node.fileName.c_str());
  Out(0, "File size:       %X\n", node.fileSize);
  Out(0, "Load address:    %04X\n", node.loadAddr);
  Out(0, "Start address:   %04X\n", node.startAddr);
  if (node.csvRow && !node.csvRow->fields.empty())
    Out(0, "Menu entryname:  %s\n", node.csvRow->fields[0].c_str());
  Out(0, "Buffer size:     %X\n", node.bufferSize);
  Out(0, "Effective size:  %X\n", node.effectiveSize);
  return 0;
}

}  // namespace zq
