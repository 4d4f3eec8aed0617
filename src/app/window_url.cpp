#include "app/window_url.h"

#include <boost/url/parse.hpp>
#include <boost/url/scheme.hpp>
#include <cctype>
#include <string>

namespace quarvex::app {
namespace {

bool is_scheme_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// True when the text opens like "scheme://". Such a text was meant as a URL, so when it fails to
// parse it is a broken URL and not a file name; taking it as a path would hide the mistake
// behind a page that is never found.
bool starts_like_url(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  for (char c : text.substr(0, colon)) {
    if (!is_scheme_char(c)) return false;
  }
  return text.substr(colon).starts_with("://");
}

// An empty text names no page at all, and a text that looks like a URL but does not parse is a
// mistake (see starts_like_url); every other text that is not a URL is a relative path of the
// local origin.
bool is_app_path(std::string_view text) { return !text.empty() && !starts_like_url(text); }

}  // namespace

bool is_absolute_url(std::string_view text) { return boost::urls::parse_uri(text).has_value(); }

util::Result<WindowUrl> parse_window_url(std::string_view text) {
  if (auto url = boost::urls::parse_uri(text)) {
    const boost::urls::scheme scheme = url->scheme_id();
    if (scheme == boost::urls::scheme::http || scheme == boost::urls::scheme::https) {
      return WindowUrl{ExternalUrl{std::string(text)}};
    }
    return WindowUrl{CustomProtocolUrl{std::string(text)}};
  }
  if (is_app_path(text)) return WindowUrl{AppPath{std::string(text)}};
  return util::Error{"the data `" + std::string(text) +
                     "` matched no variant of the window address form (an http or https URL, a "
                     "URL of another scheme, or a relative application path)"};
}

}  // namespace quarvex::app
