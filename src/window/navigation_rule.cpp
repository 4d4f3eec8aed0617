/*
 * Parses a navigation's address and lets the handler judge it through a view into the caller's
 * string.
 */
#include "window/navigation_rule.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

namespace quarvex::window {

bool NavigationRule::allows(std::string_view address) const {
  if (!handler_) return true;
  auto url = boost::urls::parse_uri_reference(address);
  if (!url) return true;
  return handler_(*url);
}

}  // namespace quarvex::window
