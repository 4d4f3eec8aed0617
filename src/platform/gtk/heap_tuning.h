#pragma once

namespace quarvex::platform::gtk {

// Page calls carry strings of megabytes through several buffers of this process. The C library
// would map each such buffer afresh and give it back when freed, and every new page of it costs a
// fault (a third of a 1 MiB round trip on these machines). Keeping blocks of up to 32 MiB in the
// heap, and up to 64 MiB of freed heap before returning it, lets those buffers reuse memory. A
// process that never moves large strings keeps its footprint.
void keep_heap_for_large_messages();

}  // namespace quarvex::platform::gtk
