// The singly linked lists of the system: a header with `head` and `count`
// that owns its nodes, each node with `next`.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zq {

// A singly linked list that owns its nodes: `head` and `count` as every list
// of the system has them; `nodes` keeps the nodes alive in insertion order.
template <typename Node>
struct ListHead {
  Node* head = nullptr;
  int32_t count = 0;
  std::vector<std::unique_ptr<Node>> nodes;
  Node* tail = nullptr;  // the last node, so that appending takes constant time
};

// Appends `node` at the end when `position` is -1 (the only position the
// system uses; any other value inserts before the node of that index, or at
// the end when there is none). Never fails; `count` goes up by one.
template <typename Node>
Node* ListInsert(ListHead<Node>& list, std::unique_ptr<Node> node, int position = -1) {
  Node* raw = node.get();
  Node** link = &list.head;
  if (position < 0) {
    if (list.tail) link = &list.tail->next;
  } else {
    for (int i = 0; *link && i < position; ++i) link = &(*link)->next;
  }
  raw->next = *link;
  *link = raw;
  if (!raw->next) list.tail = raw;
  list.nodes.push_back(std::move(node));
  ++list.count;
  return raw;
}

}  // namespace zq
