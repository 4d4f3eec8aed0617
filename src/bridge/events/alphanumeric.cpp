/*
 * Answers by binary search in a constant table of inclusive code point ranges.
 */
#include "bridge/events/alphanumeric.h"

#include <algorithm>
#include <iterator>

namespace quarvex::bridge::events {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

constexpr CodePointRange kAlphanumericRanges[] = {
#include "bridge/events/alphanumeric_ranges.inc"
};

// The search needs this order.
static_assert(std::ranges::is_sorted(kAlphanumericRanges, {}, &CodePointRange::first));

}  // namespace

bool is_alphanumeric(char32_t code_point) {
  // This finds the first range starting beyond the code point, so only the one before it can
  // contain the code point.
  const auto* after =
      std::ranges::upper_bound(kAlphanumericRanges, code_point, {}, &CodePointRange::first);
  return after != std::begin(kAlphanumericRanges) && code_point <= std::prev(after)->last;
}

}  // namespace quarvex::bridge::events
