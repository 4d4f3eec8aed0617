#include "platform/gtk/heap_tuning.h"

#include <malloc.h>

namespace quarvex::platform::gtk {
namespace {

// The largest threshold the C library takes on 64-bit systems.
constexpr int kLargestHeapBlock = 32 << 20;
constexpr int kFreedHeapKept = 64 << 20;

}  // namespace

void keep_heap_for_large_messages() {
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kFreedHeapKept);
}

}  // namespace quarvex::platform::gtk
