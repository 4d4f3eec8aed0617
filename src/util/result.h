#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quarvex::util {

// A failure described for a person: these texts end up in reports and in page replies.
struct Error {
  std::string message;
};

// The outcome of an operation that can fail: a value, or an Error.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

using Status = Result<std::monostate>;

inline Status success() { return Status(std::monostate{}); }

}  // namespace quarvex::util
