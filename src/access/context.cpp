/*
 * Assembles the start-up context from compile-time product constants and embedded data. The
 * configuration gets a single window, pointed at the editor address, and the product name, version
 * and identifier. Text that needs parsing goes through value_or_fatal, so a bad constant stops
 * start-up instead of reaching the runtime.
 */
#include "access/context.h"

#include "app/editor_address.h"
#include "app/embedded_assets.h"
#include "app/product_identity.h"
#include "util/fatal.h"

namespace quarvex::access {
namespace {

constexpr char kProductName[] = QUARVEX_PRODUCT_NAME;
constexpr char kVersion[] = QUARVEX_VERSION_TEXT;
constexpr char kIdentifier[] = QUARVEX_IDENTIFIER;
constexpr char kMainWindowTitle[] = QUARVEX_MAIN_WINDOW_TITLE;
constexpr char kAuthors[] = QUARVEX_AUTHORS;
constexpr char kDescription[] = QUARVEX_DESCRIPTION;

// The value is taken right after the check, so this relies on util::fatal not returning. A bad
// version is reported as "invalid version: " followed by the parser's message.
template <typename T>
T value_or_fatal(util::Result<T> result, std::string_view what) {
  if (!result) util::fatal(std::string(what) + ": " + result.error().message);
  return std::move(result).value();
}

app::WindowConfig main_window() {
  app::WindowConfig window;
  window.title = kMainWindowTitle;
  window.url =
      value_or_fatal(app::parse_window_url(app::editor_address()), "invalid editor address");
  return window;
}

app::Config configuration() {
  app::Config config;
  config.identity.product_name = kProductName;
  config.identity.version = kVersion;
  config.identity.identifier = kIdentifier;
  config.app.windows.push_back(main_window());
  config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.icns", "icons/icon.ico"};
  return config;
}

app::PackageInfo package_info() {
  return app::PackageInfo{
      .name = kProductName,
      .version = value_or_fatal(util::parse_semantic_version(kVersion), "invalid version"),
      .authors = kAuthors,
      .description = kDescription,
      .package_name = kProductName,
  };
}

}  // namespace

// Braced initializers run in the order written, so the editor address is parsed before the version
// and its error is the one reported if both are bad.
AppContext build_context() {
  return AppContext{
      .config = configuration(),
      .package_info = package_info(),
      .default_window_icon = app::default_window_icon(),
      .assets = app::AssetSet(app::embedded_assets()),
      .permissions = build_permission_set(),
  };
}

}  // namespace quarvex::access
