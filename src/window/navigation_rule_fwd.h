#pragma once

namespace quarvex::window {

// For headers that hold the rule by reference; window/navigation_rule.h defines it.
class NavigationRule;

}  // namespace quarvex::window
