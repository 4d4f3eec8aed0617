/*
 * Checks the JSON text that the plugin answers for its own commands, and that it leaves other
 * names alone. The fixture builds one plugin over fixed values, sends each command through a
 * helper and compares the whole reply text. The install type is the one value a test changes
 * between calls.
 */
#include "commands/app_plugin.h"

#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <optional>

#include "access/invoke_request.h"

namespace quarvex::commands {
namespace {

// Four bytes a pixel: 2 by 1 pixels take 2 * 1 * 4 = 8 bytes.
constexpr std::array<uint8_t, 8> kPixels = {1, 2, 3, 255, 4, 5, 6, 255};

class AppPluginTest : public testing::Test {
 protected:
  AppPlugin plugin_{AppInfo{
      .name = "QUARVEX",
      .version = "0.1.0",
      .identifier = "com.quarvex.editor",
      .default_window_icon = app::Image{.rgba = kPixels, .width = 2, .height = 1},
      .install_type = [this] { return install_type_; },
  }};
  // Initialized after plugin_, so the callback above may read it only once the fixture is built.
  std::optional<app::InstallType> install_type_ = app::InstallType::kMsi;

  // The JSON text answered for `command`, or nothing when the plugin does not handle it.
  std::optional<std::string> call(std::string command) {
    std::optional<std::string> answer;
    access::InvokeRequest request{.command = std::move(command),
                                  .reply = [&](access::InvokeResponse response) {
                                    // A failure reply makes std::get throw, which fails the test.
                                    answer = std::get<access::InvokeSuccess>(response).json;
                                  }};
    const bool handled = plugin_.handle(request, {});
    // Also catches a command that is handled without a reply during the call.
    EXPECT_EQ(handled, answer.has_value());
    return answer;
  }
};

TEST_F(AppPluginTest, AnswersTheApplicationInformation) {
  EXPECT_EQ(call("name"), "\"QUARVEX\"");
  EXPECT_EQ(call("version"), "\"0.1.0\"");
  EXPECT_EQ(call("identifier"), "\"com.quarvex.editor\"");
  EXPECT_EQ(call("shell_version"), "\"" + std::string(kShellVersion) + "\"");
  EXPECT_EQ(call("default_window_icon"), R"({"height":1,"rgba":[1,2,3,255,4,5,6,255],"width":2})");
}

TEST_F(AppPluginTest, ReadsTheInstallTypeOnEveryCall) {
  EXPECT_EQ(call("bundle_type"), "\"msi\"");
  install_type_ = app::InstallType::kAppImage;
  EXPECT_EQ(call("bundle_type"), "\"appimage\"");
  install_type_ = std::nullopt;
  EXPECT_EQ(call("bundle_type"), "null");
}

TEST_F(AppPluginTest, LeavesOtherCommandsUnhandled) {
  for (const char* command : {"app_hide", "set_app_theme", "Name", "", "name|x"}) {
    EXPECT_FALSE(call(command).has_value()) << command;
  }
}

}  // namespace
}  // namespace quarvex::commands
