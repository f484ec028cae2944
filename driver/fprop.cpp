/*
 * Creates property lists and nodes and passes nodes to a list, giving up their ownership. A new
 * node takes over the system type of its list.
 */
#include "driver/fprop.h"

#include <cstdio>


namespace zq {

int FPropListNew(std::unique_ptr<FPropList>& out) {
  out = std::make_unique<FPropList>();
  return 0;
}

int FPropNodeNew(const FPropList& list, std::unique_ptr<FPropNode>& out) {
  out = std::make_unique<FPropNode>();
  out->system = list.systemType;
  return 0;
}

int FPropListAdd(FPropList& list, std::unique_ptr<FPropNode> node) {
  ListInsert(list, std::move(node), -1);
  return 0;
}

}  // namespace zq
