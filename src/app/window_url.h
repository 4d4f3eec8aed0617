#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "util/result.h"

namespace quarvex::app {

// An http or https address, loaded unchanged.
struct ExternalUrl {
  std::string href;

  bool operator==(const ExternalUrl&) const = default;
};

// An address with any other scheme, served by a protocol of the shell.
struct CustomProtocolUrl {
  std::string href;

  bool operator==(const CustomProtocolUrl&) const = default;
};

// A text that is not a URL: content of the shell's own local origin.
struct AppPath {
  std::string path;

  bool operator==(const AppPath&) const = default;
};

using WindowUrl = std::variant<ExternalUrl, CustomProtocolUrl, AppPath>;

// Tries the URL form first, then the path form.
util::Result<WindowUrl> parse_window_url(std::string_view text);

// Whether `text` is an absolute URL: a scheme, then what the URI grammar allows after it.
bool is_absolute_url(std::string_view text);

}  // namespace quarvex::app
