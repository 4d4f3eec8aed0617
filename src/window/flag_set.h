#pragma once

#include <cstdint>
#include <initializer_list>

namespace quarvex::window {

// A set of the values of a small enumeration (at most 32 of them), such as window styles.
template <typename Flag>
class FlagSet {
 public:
  FlagSet() = default;
  FlagSet(std::initializer_list<Flag> flags) {
    for (Flag flag : flags) insert(flag);
  }

  void insert(Flag flag) { bits_ |= bit(flag); }
  bool contains(Flag flag) const { return (bits_ & bit(flag)) != 0; }
  bool operator==(const FlagSet&) const = default;

 private:
  static uint32_t bit(Flag flag) { return uint32_t{1} << static_cast<uint32_t>(flag); }

  uint32_t bits_ = 0;
};

}  // namespace quarvex::window
