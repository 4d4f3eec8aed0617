/*
 * Checks how a window's configuration entry, the application identifier, the local data folder and
 * a language become the settings the web engine starts with. browser_arguments settles the command
 * line first from the entry's own arguments, then from the defaults plus a proxy, and its failures
 * come back as messages. engine_environment combines that with the folder and the flags. The
 * dialog for a missing WebView2 Runtime is compared word for word.
 */
#include "window/engine_environment.h"

#include <gtest/gtest.h>

#include "window/missing_runtime_dialog.h"
#include "window_test_entry.h"

namespace quarvex::window {
namespace {

// The space that ends the first literal separates the two arguments once the literals are joined.
constexpr char kDefaultArguments[] =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
    "--autoplay-policy=no-user-gesture-required";

TEST(EngineEnvironment, UserDataFolderIsTheLocalDataFolderAndTheIdentifier) {
  EXPECT_EQ(user_data_folder("/home/ada/.local/share", "com.quarvex.editor"),
            std::filesystem::path("/home/ada/.local/share/com.quarvex.editor"));
  // Without a local data folder there is no result, not a path made from the identifier alone.
  EXPECT_EQ(user_data_folder(std::nullopt, "com.quarvex.editor"), std::nullopt);
}

TEST(EngineEnvironment, BrowserArguments) {
  const std::string defaults = kDefaultArguments;
  const std::pair<const char*, std::string> cases[] = {
      {"{}", defaults},
      {R"({"additionalBrowserArgs": "--lang=de"})", "--lang=de"},
      {R"({"additionalBrowserArgs": "", "proxyUrl": "http://proxy.test:3128"})", ""},
      {R"({"proxyUrl": "http://proxy.test:3128"})",
       defaults + " --proxy-server=http://proxy.test:3128"},
      {R"({"proxyUrl": "socks5://10.0.0.2:9050"})",
       defaults + " --proxy-server=socks5://10.0.0.2:9050"},
      {R"({"proxyUrl": "http://proxy.test"})", defaults + " --proxy-server=http://proxy.test:80"},
  };
  // 62 is the length of the first default argument without its trailing space.
  EXPECT_EQ(std::string_view(kDisabledFeaturesArgument).size(), 62u);
  for (const auto& [entry, expected] : cases) {
    auto arguments = browser_arguments(window_entry(entry));
    ASSERT_TRUE(arguments.ok()) << entry << ": " << arguments.error().message;
    EXPECT_EQ(arguments.value(), expected) << entry;
  }
}

TEST(EngineEnvironment, ProxyThatIsNotAnHttpOrSocks5AddressFails) {
  // An address with another scheme is reported by that scheme, while "proxy.test:3128", which has
  // no "//", is reported whole as invalid, not as having the scheme "proxy.test".
  const std::pair<const char*, const char*> cases[] = {
      {R"({"proxyUrl": "ftp://proxy.test:21"})", "unsupported proxy scheme: ftp"},
      {R"({"proxyUrl": "proxy.test:3128"})", "invalid proxy address: proxy.test:3128"},
  };
  for (const auto& [entry, message] : cases) {
    auto arguments = browser_arguments(window_entry(entry));
    ASSERT_FALSE(arguments.ok()) << entry;
    EXPECT_EQ(arguments.error().message, message);
  }
}

TEST(EngineEnvironment, CarriesLanguageExtensionsAndPrivateMode) {
  // The entry sets neither arguments nor a proxy, so the plain defaults are expected below.
  auto environment =
      engine_environment(window_entry(R"({"browserExtensionsEnabled": true, "incognito": true})"),
                         "com.quarvex.editor", "/data", "de-CH");
  ASSERT_TRUE(environment.ok());
  EXPECT_EQ(environment.value().user_data_folder,
            std::filesystem::path("/data/com.quarvex.editor"));
  EXPECT_EQ(environment.value().browser_arguments, kDefaultArguments);
  EXPECT_EQ(environment.value().language, "de-CH");
  EXPECT_TRUE(environment.value().browser_extensions_enabled);
  EXPECT_TRUE(environment.value().in_private);
}

TEST(MissingRuntimeDialog, HasTheExactErrorText) {
  const MessageDialog dialog = missing_runtime_dialog();
  EXPECT_EQ(dialog.title, "Error");
  EXPECT_EQ(dialog.icon, DialogIcon::kError);
  // The content holds a link written as markup, so links have to be enabled along with it.
  EXPECT_TRUE(dialog.links_enabled);
  EXPECT_TRUE(dialog.cancellable);
  EXPECT_EQ(dialog.content,
            "Could not find the WebView2 Runtime.\n"
            "\n"
            "Make sure it is installed or download it from "
            "<A href=\"https://developer.microsoft.com/en-us/microsoft-edge/webview2\">"
            "https://developer.microsoft.com/en-us/microsoft-edge/webview2</A>\n"
            "\n"
            "You may have it installed on another user account, but it is not available for this "
            "one.\n");
  EXPECT_EQ(dialog.content.size(), 312u);
}

}  // namespace
}  // namespace quarvex::window
