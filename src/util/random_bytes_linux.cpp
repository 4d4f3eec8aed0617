/*
 * Fills the buffer from getrandom, looping because one call may return fewer bytes than asked or
 * be interrupted by a signal before it returns any.
 */
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "util/random_bytes.h"

namespace quarvex::util {

Status fill_random_bytes(std::span<uint8_t> out) {
  size_t filled = 0;
  while (filled < out.size()) {
    ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Error{std::string("getrandom failed: ") + std::strerror(errno)};
    }
    filled += static_cast<size_t>(got);
  }
  return success();
}

}  // namespace quarvex::util
