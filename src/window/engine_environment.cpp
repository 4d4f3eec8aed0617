/*
 * Gathers the settings a web engine starts with from the window configuration, the application's
 * identifier and the local data folder. The argument string is built first, and a bad proxy
 * address ends the whole construction with its error. A missing data folder is no error and just
 * leaves that setting empty.
 */
#include "window/engine_environment.h"

#include <boost/url/parse.hpp>

namespace quarvex::window {
namespace {

struct ProxyKind {
  std::string_view scheme;
  uint16_t default_port;
};

constexpr ProxyKind kProxyKinds[] = {{"http", 80}, {"socks5", 1080}};

util::Result<std::string> proxy_argument(std::string_view proxy_url) {
  auto url = boost::urls::parse_absolute_uri(proxy_url);
  if (!url || url->encoded_host().empty()) {
    return util::Error{"invalid proxy address: " + std::string(proxy_url)};
  }
  for (const ProxyKind& kind : kProxyKinds) {
    if (url->scheme() != kind.scheme) continue;
    const uint16_t port = url->has_port() ? url->port_number() : kind.default_port;
    return " --proxy-server=" + std::string(kind.scheme) + "://" +
           std::string(url->encoded_host()) + ":" + std::to_string(port);
  }
  return util::Error{"unsupported proxy scheme: " + std::string(url->scheme())};
}

}  // namespace

std::optional<std::filesystem::path> user_data_folder(
    const std::optional<std::filesystem::path>& local_data_folder, std::string_view identifier) {
  if (!local_data_folder) return std::nullopt;
  return *local_data_folder / identifier;
}

util::Result<std::string> browser_arguments(const app::WindowConfig& config) {
  // Given arguments replace the defaults entirely, so proxy_url is then neither applied nor
  // checked.
  if (config.additional_browser_args) return *config.additional_browser_args;
  std::string arguments(kDisabledFeaturesArgument);
  arguments += ' ';
  arguments += kAutoplayArgument;
  if (config.proxy_url) {
    util::Result<std::string> proxy = proxy_argument(*config.proxy_url);
    if (!proxy) return proxy.error();
    arguments += proxy.value();
  }
  return arguments;
}

util::Result<EngineEnvironment> engine_environment(
    const app::WindowConfig& config, std::string_view identifier,
    const std::optional<std::filesystem::path>& local_data_folder, std::string language) {
  util::Result<std::string> arguments = browser_arguments(config);
  if (!arguments) return arguments.error();
  return EngineEnvironment{
      .user_data_folder = user_data_folder(local_data_folder, identifier),
      .browser_arguments = std::move(arguments).value(),
      .language = std::move(language),
      .browser_extensions_enabled = config.browser_extensions_enabled,
      .in_private = config.incognito,
  };
}

}  // namespace quarvex::window
