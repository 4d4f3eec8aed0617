#pragma once

#include <string_view>

#include "access/protocol_address.h"

namespace quarvex::bridge {

// The desktop whose conventions the page scripts follow. The core renders either, so both forms
// are tested wherever the program runs.
enum class PagePlatform { kWindows, kLinux };

struct PagePlatformForms {
  // The page scripts' operating-system name; "windows" selects the `http://<name>.localhost/`
  // protocol addresses, any other name the `<name>://localhost/` ones.
  std::string_view os_name;
  std::string_view path_separator;
  std::string_view path_delimiter;
  access::ProtocolAddressForm address_form;
};

inline constexpr PagePlatformForms forms_of(PagePlatform platform) {
  switch (platform) {
    case PagePlatform::kWindows:
      return {"windows", "\\", ";", access::ProtocolAddressForm::kLocalhostSubdomain};
    case PagePlatform::kLinux:
      return {"linux", "/", ":", access::ProtocolAddressForm::kSchemeAtLocalhost};
  }
  return {};
}

}  // namespace quarvex::bridge
