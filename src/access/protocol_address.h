#pragma once

#include <string_view>

namespace quarvex::access {

// The protocol that serves the shell's own content, and the host of that content where the
// protocol is addressed under `localhost`. Page scripts use the same names.
inline constexpr std::string_view kLocalProtocolName = "quarvex";
inline constexpr std::string_view kLocalPseudoHost = "quarvex.localhost";
// The host of the bridge's protocol where it is addressed under `localhost`.
inline constexpr std::string_view kIpcPseudoHost = "ipc.localhost";

// How the platform's web engine addresses a protocol of the shell named <name>.
enum class ProtocolAddressForm {
  // http(s)://<name>.localhost, for engines that let the shell answer http requests.
  kLocalhostSubdomain,
  // <name>://localhost, for engines that route only custom schemes to the shell.
  kSchemeAtLocalhost,
};

}  // namespace quarvex::access
