#pragma once

#include <string>

#include "access/protocol_address.h"
#include "app/window_url.h"

namespace quarvex::window {

// The address a web view first opens: URLs unchanged, an application path under the shell's own
// local origin in the form the platform's engine routes to the shell (https only when the
// window asks for that scheme).
std::string page_address(const app::WindowUrl& url, access::ProtocolAddressForm form,
                         bool use_https_scheme);

}  // namespace quarvex::window
