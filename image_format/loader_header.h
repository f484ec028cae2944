// The loader header check: which cartridge header form a loader ROM starts
// with, and where its first page header and property block lie.
#pragma once

#include "core/byte_order.h"
#include "core/cart_type.h"

namespace zq {

// Looks for a loader cartridge header at the start of `rom` (the ROM bytes,
// the first one seen at $8000), trying the six header forms in order.
// 0: found; the record's system, offsMagic and cartProp are set (ROM
// offsets; cartProp 0 when the form has none or its pointer is 0).
// 1: the bytes carry no header. -95: a header is malformed or its pointers
// lie beyond the bytes given. On 1 and -95 the record is unchanged. Never
// reads outside `rom`; borrows it for the call only.
[[nodiscard]] int CartPropGetHeader(CartProp& record, Bytes rom);

}  // namespace zq
