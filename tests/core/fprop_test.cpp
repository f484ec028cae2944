/*
 * Builds lists of file property nodes and checks their starting values, order, count and printed
 * dump, then how a configuration byte maps to a cartridge mode and back. A node is made for one
 * computer, filled in by the caller and moved into the list, after which it is reached from head
 * through next. The functions that make lists and nodes return 0 on success and hand the object
 * over through their last argument.
 */
#include "core/fprop.h"

#include <gtest/gtest.h>

#include <string>

#include "core/csv_row.h"

namespace {

TEST(FPropNodeNew, TakesTheSystemAndTheInitialValues) {
  std::unique_ptr<zq::FPropList> list;
  ASSERT_EQ(zq::FPropListNew(list), 0);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(list->fbMode, 0);
  EXPECT_EQ(list->hasHelpLines, 0);
  EXPECT_EQ(list->lastEntry, nullptr);
  std::unique_ptr<zq::FPropNode> node;
  ASSERT_EQ(zq::FPropNodeNew(128, node), 0);
  EXPECT_EQ(node->system, 128);
  EXPECT_EQ(node->fileKind, 4);
  EXPECT_EQ(node->entryType, 14);
  EXPECT_EQ(node->cartMode, 3);
  // This agrees with cartMode 3: the last test in this file maps 0xC0 to the OFF mode.
  EXPECT_EQ(node->config, 0xC0u);
  EXPECT_EQ(node->flag1, 1);
  EXPECT_EQ(node->keyLabel | node->keyAlt | node->keyCode, 0);
}

TEST(FPropListAdd, AppendsInOrder) {
  std::unique_ptr<zq::FPropList> list;
  ASSERT_EQ(zq::FPropListNew(list), 0);
  for (const char* name : {"a", "b", "c"}) {
    std::unique_ptr<zq::FPropNode> node;
    ASSERT_EQ(zq::FPropNodeNew(zq::kSystemC64, node), 0);
    node->name = name;
    // The move gives the node to the list and leaves the local pointer empty, so each pass needs a
    // new one.
    EXPECT_EQ(zq::FPropListAdd(*list, std::move(node)), 0);
  }
  EXPECT_EQ(list->count, 3);
  std::string order;
  for (const zq::FPropNode* n = list->head; n; n = n->next) order += n->name;
  EXPECT_EQ(order, "abc");
}

// Position -1 appends. The list grows as b, ab, abd, abcd, abcdf, abcdfg.
TEST(ListInsert, AppendsAtTheEndAfterInsertsAtPositions) {
  zq::ListHead<zq::FPropNode> list;
  auto add = [&](const char* name, int position) {
    auto node = std::make_unique<zq::FPropNode>();
    node->name = name;
    zq::ListInsert(list, std::move(node), position);
  };
  add("b", -1);
  add("a", 0);   // before the first node
  add("d", -1);
  add("c", 2);   // before the node of index 2
  add("f", 9);   // no such index: at the end
  // Had the insert at position 9 left the tail on "d", this node would be linked after "d" and "f"
  // would be lost.
  add("g", -1);  // the tail followed the insert at the end
  std::string order;
  for (const zq::FPropNode* n = list.head; n; n = n->next) order += n->name;
  EXPECT_EQ(order, "abcdfg");
  EXPECT_EQ(list.count, 6);
}

TEST(FPropListDump, PrintsEveryNode) {
  std::unique_ptr<zq::FPropList> list;
  ASSERT_EQ(zq::FPropListNew(list), 0);
  // The node keeps only the address of this row, so the row must live until the dump has been
  // printed.
  zq::CsvRow row;
  row.fields = {"{G}Gamma", "PRG"};
  row.fieldCount = 2;
  std::unique_ptr<zq::FPropNode> node;
  ASSERT_EQ(zq::FPropNodeNew(zq::kSystemC64, node), 0);
  node->fileName = "gamma.prg";
  // Sizes are printed in hex without padding, addresses with four digits: 1A2, but 0801.
  node->fileSize = 0x1A2;
  node->loadAddr = 0x801;
  node->startAddr = 0x80D;
  node->bufferSize = 0x1A0;
  node->effectiveSize = 0x1A0;
  node->csvRow = &row;
  ASSERT_EQ(zq::FPropListAdd(*list, std::move(node)), 0);
  // The pointer is empty after the move and is filled again. Without a row the dump leaves out the
  // "Menu entryname" line, and the missing file name prints as "(null)".
  ASSERT_EQ(zq::FPropNodeNew(zq::kSystemC64, node), 0);  // a text line: no file, no row
  ASSERT_EQ(zq::FPropListAdd(*list, std::move(node)), 0);

  testing::internal::CaptureStdout();
  EXPECT_EQ(zq::FPropListDump(*list), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "==== Dump of File Property List ====\n"
            "list count:      2\n"
            "---------------------\n"
            "File name:       gamma.prg\n"
            "File size:       1A2\n"
            "Load address:    0801\n"
            "Start address:   080D\n"
            "Menu entryname:  {G}Gamma\n"
            "Buffer size:     1A0\n"
            "Effective size:  1A0\n"
            "---------------------\n"
            "File name:       (null)\n"
            "File size:       0\n"
            "Load address:    0000\n"
            "Start address:   0000\n"
            "Buffer size:     0\n"
            "Effective size:  0\n");
}

}  // namespace

namespace {

// Only the top two bits of the byte choose the mode: 01 is 8K, 00 is 16K, 10 is Ultimax and 11 is
// OFF.
TEST(ConfigLines, MemoryConfigurationsAndTheirBits) {
  struct Case {
    uint32_t config;
    int32_t cartMode;
  };
  const Case cases[] = {
      {0x48, zq::kCart8K}, {0x00, zq::kCart16K}, {0x80, zq::kCartUltimax}, {0xC0, zq::kCartOff},
      {0x7F, zq::kCart8K},  // the other bits play no part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    EXPECT_EQ(zq::CartModeOfConfig(c.config), c.cartMode);
    // The way back from a mode yields just those two bits, so 0x48 and 0x7F must give the same
    // lines.
    EXPECT_EQ(zq::LinesOfCartMode(c.cartMode), zq::ConfigLines(c.config));
  }
  EXPECT_EQ(zq::LinesOfCartMode(7), 0b11u);  // an unknown mode counts as OFF
}

}  // namespace
