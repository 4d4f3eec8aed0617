#pragma once

#include <functional>
#include <string_view>

// Declared only, so that the many files holding a rule do not parse the URL library.
namespace boost::urls {
class url_view;
}

namespace quarvex::window {

// The application's say on a navigation: false refuses it.
using NavigationHandler = std::function<bool(const boost::urls::url_view& address)>;

// Decides whether a navigation that a web view is about to start goes ahead.
class NavigationRule {
 public:
  explicit NavigationRule(NavigationHandler handler = {}) : handler_(std::move(handler)) {}

  // Without an application handler everything is allowed, and so is an address that does not
  // parse, which no handler could judge.
  bool allows(std::string_view address) const;

 private:
  NavigationHandler handler_;
};

}  // namespace quarvex::window
