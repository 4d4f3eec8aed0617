#include "app/window_config_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "util/json_text.h"

namespace quarvex::app {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

WindowConfig read_ok(const std::string& json_text) {
  util::Result<WindowConfig> config = read_window_config(json_text);
  EXPECT_TRUE(config.ok()) << json_text << ": " << config.error().message;
  return config.ok() ? std::move(config).value() : WindowConfig{};
}

std::string read_error(const std::string& json_text) {
  const util::Result<WindowConfig> config = read_window_config(json_text);
  EXPECT_FALSE(config.ok()) << json_text;
  return config.ok() ? std::string() : config.error().message;
}

TEST(WindowConfigReader, EmptyObjectGivesTheDefaults) {
  const WindowConfig config = read_ok("{}");
  EXPECT_EQ(config.label, "main");
  EXPECT_TRUE(config.create);
  EXPECT_TRUE(config.url == WindowUrl{AppPath{"index.html"}});
  EXPECT_EQ(config.width, 800.0);
  EXPECT_EQ(config.height, 600.0);
  EXPECT_EQ(config.title, kDefaultWindowTitle);
  EXPECT_TRUE(config.drag_drop_enabled);
  EXPECT_TRUE(config.resizable && config.maximizable && config.minimizable && config.closable);
  EXPECT_TRUE(config.focus && config.focusable && config.visible && config.decorations);
  EXPECT_TRUE(config.shadow && config.allow_link_preview);
  EXPECT_FALSE(config.center || config.fullscreen || config.transparent || config.maximized);
  EXPECT_FALSE(config.devtools.has_value() || config.x.has_value() || config.theme.has_value());
  EXPECT_EQ(config.title_bar_style, TitleBarStyle::kVisible);
  EXPECT_TRUE(config == WindowConfig{});
}

// One row per field: every spelling of its key, a value differing from the default, and the
// change that value must make. Reading {spelling: value} must give the defaults plus that change.
struct FieldCase {
  std::vector<std::string> spellings;
  std::string value;
  std::function<void(WindowConfig&)> apply;
};

const std::vector<FieldCase>& field_cases() {
  static const std::vector<FieldCase> cases = {
      {{"label"}, R"("side")", [](WindowConfig& c) { c.label = "side"; }},
      {{"create"}, "false", [](WindowConfig& c) { c.create = false; }},
      {{"url"},
       R"("https://example.com/app")",
       [](WindowConfig& c) { c.url = ExternalUrl{"https://example.com/app"}; }},
      {{"userAgent", "user-agent"},
       R"("Agent/1")",
       [](WindowConfig& c) { c.user_agent = "Agent/1"; }},
      {{"dragDropEnabled", "drag-drop-enabled"},
       "false",
       [](WindowConfig& c) { c.drag_drop_enabled = false; }},
      {{"center"}, "true", [](WindowConfig& c) { c.center = true; }},
      {{"x"}, "10", [](WindowConfig& c) { c.x = 10.0; }},
      {{"y"}, "-20.5", [](WindowConfig& c) { c.y = -20.5; }},
      {{"width"}, "1024", [](WindowConfig& c) { c.width = 1024.0; }},
      {{"height"}, "768.5", [](WindowConfig& c) { c.height = 768.5; }},
      {{"minWidth", "min-width"}, "100", [](WindowConfig& c) { c.min_width = 100.0; }},
      {{"minHeight", "min-height"}, "200", [](WindowConfig& c) { c.min_height = 200.0; }},
      {{"maxWidth", "max-width"}, "300", [](WindowConfig& c) { c.max_width = 300.0; }},
      {{"maxHeight", "max-height"}, "400", [](WindowConfig& c) { c.max_height = 400.0; }},
      {{"preventOverflow", "prevent-overflow"},
       R"({"width": 4, "height": -8})",
       [](WindowConfig& c) {
         c.prevent_overflow = Margin{4, -8};
       }},
      {{"resizable"}, "false", [](WindowConfig& c) { c.resizable = false; }},
      {{"maximizable"}, "false", [](WindowConfig& c) { c.maximizable = false; }},
      {{"minimizable"}, "false", [](WindowConfig& c) { c.minimizable = false; }},
      {{"closable"}, "false", [](WindowConfig& c) { c.closable = false; }},
      {{"title"}, R"("Other")", [](WindowConfig& c) { c.title = "Other"; }},
      {{"fullscreen"}, "true", [](WindowConfig& c) { c.fullscreen = true; }},
      {{"focus"}, "false", [](WindowConfig& c) { c.focus = false; }},
      {{"focusable"}, "false", [](WindowConfig& c) { c.focusable = false; }},
      {{"transparent"}, "true", [](WindowConfig& c) { c.transparent = true; }},
      {{"maximized"}, "true", [](WindowConfig& c) { c.maximized = true; }},
      {{"visible"}, "false", [](WindowConfig& c) { c.visible = false; }},
      {{"decorations"}, "false", [](WindowConfig& c) { c.decorations = false; }},
      {{"alwaysOnBottom", "always-on-bottom"},
       "true",
       [](WindowConfig& c) { c.always_on_bottom = true; }},
      {{"alwaysOnTop", "always-on-top"}, "true", [](WindowConfig& c) { c.always_on_top = true; }},
      {{"visibleOnAllWorkspaces", "visible-on-all-workspaces"},
       "true",
       [](WindowConfig& c) { c.visible_on_all_workspaces = true; }},
      {{"contentProtected", "content-protected"},
       "true",
       [](WindowConfig& c) { c.content_protected = true; }},
      {{"skipTaskbar", "skip-taskbar"}, "true", [](WindowConfig& c) { c.skip_taskbar = true; }},
      {{"windowClassname"},
       R"("shell-window")",
       [](WindowConfig& c) { c.window_classname = "shell-window"; }},
      {{"theme"}, R"("dark")", [](WindowConfig& c) { c.theme = Theme::kDark; }},
      {{"titleBarStyle", "title-bar-style"},
       R"("overlay")",
       [](WindowConfig& c) { c.title_bar_style = TitleBarStyle::kOverlay; }},
      {{"trafficLightPosition", "traffic-light-position"},
       R"({"x": 1, "y": 2.5})",
       [](WindowConfig& c) {
         c.traffic_light_position = LogicalPosition{1.0, 2.5};
       }},
      {{"hiddenTitle", "hidden-title"}, "true", [](WindowConfig& c) { c.hidden_title = true; }},
      {{"acceptFirstMouse", "accept-first-mouse"},
       "true",
       [](WindowConfig& c) { c.accept_first_mouse = true; }},
      {{"tabbingIdentifier", "tabbing-identifier"},
       R"("tabs")",
       [](WindowConfig& c) { c.tabbing_identifier = "tabs"; }},
      {{"additionalBrowserArgs", "additional-browser-args"},
       R"("--flag")",
       [](WindowConfig& c) { c.additional_browser_args = "--flag"; }},
      {{"shadow"}, "false", [](WindowConfig& c) { c.shadow = false; }},
      {{"windowEffects", "window-effects"},
       R"({"effects": ["blur", "tint"], "state": "active", "radius": 8, "color": [1, 2, 3]})",
       [](WindowConfig& c) {
         c.window_effects = WindowEffects{{"blur", "tint"}, "active", 8.0, Color{1, 2, 3, 255}};
       }},
      {{"incognito"}, "true", [](WindowConfig& c) { c.incognito = true; }},
      {{"parent"}, R"("main")", [](WindowConfig& c) { c.parent = "main"; }},
      {{"proxyUrl", "proxy-url"},
       R"("http://127.0.0.1:3128")",
       [](WindowConfig& c) { c.proxy_url = "http://127.0.0.1:3128"; }},
      {{"zoomHotkeysEnabled", "zoom-hotkeys-enabled"},
       "true",
       [](WindowConfig& c) { c.zoom_hotkeys_enabled = true; }},
      {{"browserExtensionsEnabled", "browser-extensions-enabled"},
       "true",
       [](WindowConfig& c) { c.browser_extensions_enabled = true; }},
      {{"useHttpsScheme", "use-https-scheme"},
       "true",
       [](WindowConfig& c) { c.use_https_scheme = true; }},
      {{"devtools"}, "false", [](WindowConfig& c) { c.devtools = false; }},
      {{"backgroundColor", "background-color"},
       R"("#102030")",
       [](WindowConfig& c) {
         c.background_color = Color{16, 32, 48, 255};
       }},
      {{"backgroundThrottling", "background-throttling"},
       R"("suspend")",
       [](WindowConfig& c) { c.background_throttling = BackgroundThrottling::kSuspend; }},
      {{"javascriptDisabled", "javascript-disabled"},
       "true",
       [](WindowConfig& c) { c.javascript_disabled = true; }},
      {{"allowLinkPreview", "allow-link-preview"},
       "false",
       [](WindowConfig& c) { c.allow_link_preview = false; }},
      {{"disableInputAccessoryView", "disable-input-accessory-view",
        "disable_input_accessory_view"},
       "true",
       [](WindowConfig& c) { c.disable_input_accessory_view = true; }},
  };
  return cases;
}

TEST(WindowConfigReader, EverySpellingSetsOnlyItsField) {
  ASSERT_EQ(field_cases().size(), 54u);
  for (const FieldCase& field : field_cases()) {
    WindowConfig expected;
    field.apply(expected);
    ASSERT_FALSE(expected == WindowConfig{}) << field.spellings.front() << " row changes nothing";
    for (const std::string& spelling : field.spellings) {
      const WindowConfig config = read_ok("{\"" + spelling + "\": " + field.value + "}");
      EXPECT_TRUE(config == expected) << spelling;
    }
  }
}

TEST(WindowConfigReader, UnknownKeyListsEveryAcceptedSpellingInOrder) {
  std::string accepted;
  size_t count = 0;
  for (const FieldCase& field : field_cases()) {
    for (const std::string& spelling : field.spellings) {
      accepted += (count++ == 0 ? "`" : ", `") + spelling + "`";
    }
  }
  ASSERT_EQ(count, 83u);
  EXPECT_EQ(read_error(R"({"width": 1, "foo": 2})"),
            "unknown field `foo`, expected one of " + accepted);
  EXPECT_THAT(read_error(R"({"Width": 1})"), StartsWith("unknown field `Width`, "));
  EXPECT_THAT(read_error(R"({"": 1})"), StartsWith("unknown field ``, "));
}

TEST(WindowConfigReader, FieldGivenTwiceIsNamed) {
  EXPECT_EQ(read_error(R"({"width": 1, "width": 2})"), "duplicate field `width`");
  EXPECT_EQ(read_error(R"({"userAgent": "a", "user-agent": "b"})"), "duplicate field `userAgent`");
  EXPECT_EQ(
      read_error(R"({"disable_input_accessory_view": true, "disableInputAccessoryView": false})"),
      "duplicate field `disableInputAccessoryView`");
  EXPECT_EQ(read_error(R"({"windowEffects": {"effects": [], "radius": 1, "radius": 2}})"),
            "duplicate field `radius`");
}

TEST(WindowConfigReader, SameKeyInDifferentObjectsIsNoRepeat) {
  WindowConfig expected;
  expected.width = 3.0;
  expected.prevent_overflow = Margin{1, 2};
  EXPECT_TRUE(read_ok(R"({"preventOverflow": {"width": 1, "height": 2}, "width": 3})") == expected);
}

struct ErrorCase {
  std::string json_text;
  std::string message;
};

// Names each case after its input in test listings.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.json_text; }

class WindowConfigReaderErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(WindowConfigReaderErrors, NameTheKeyAndTheExpectedForm) {
  EXPECT_EQ(read_error(GetParam().json_text), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    WrongTypes, WindowConfigReaderErrors,
    ::testing::Values(
        ErrorCase{R"({"width": "800"})",
                  "invalid value for field `width`: expected a number, found string"},
        ErrorCase{R"({"create": 1})",
                  "invalid value for field `create`: expected a boolean, found number"},
        ErrorCase{R"({"label": null})",
                  "invalid value for field `label`: expected a string, found null"},
        ErrorCase{R"({"user-agent": 5})",
                  "invalid value for field `user-agent`: expected a string, found number"},
        ErrorCase{R"({"devtools": "yes"})",
                  "invalid value for field `devtools`: expected a boolean, found string"},
        ErrorCase{R"({"url": 5})",
                  "invalid value for field `url`: expected a window address string, found number"},
        ErrorCase{R"({"preventOverflow": "yes"})",
                  "invalid value for field `preventOverflow`: expected a boolean or a margin "
                  "object, found string"},
        ErrorCase{R"({"preventOverflow": {"width": 1.5, "height": 0}})",
                  "invalid value for field `preventOverflow`: invalid value for field `width`: "
                  "expected an integer from -2147483648 to 2147483647, found number"},
        ErrorCase{R"({"preventOverflow": {"width": 2147483648, "height": 0}})",
                  "invalid value for field `preventOverflow`: invalid value for field `width`: "
                  "expected an integer from -2147483648 to 2147483647, found 2147483648"},
        ErrorCase{R"({"preventOverflow": {"width": 0, "height": -2147483649}})",
                  "invalid value for field `preventOverflow`: invalid value for field `height`: "
                  "expected an integer from -2147483648 to 2147483647, found -2147483649"},
        ErrorCase{R"({"preventOverflow": {"width": 1}})",
                  "invalid value for field `preventOverflow`: missing field `height`"},
        ErrorCase{R"({"theme": "blue"})",
                  "invalid value for field `theme`: expected one of `light`, `dark`, found "
                  "\"blue\""},
        ErrorCase{R"({"title-bar-style": null})",
                  "invalid value for field `title-bar-style`: expected one of `visible`, "
                  "`transparent`, `overlay`, found null"},
        ErrorCase{R"({"backgroundThrottling": "off"})",
                  "invalid value for field `backgroundThrottling`: expected one of `disabled`, "
                  "`suspend`, `throttle`, found \"off\""},
        ErrorCase{R"({"trafficLightPosition": [1, 2]})",
                  "invalid value for field `trafficLightPosition`: expected a position object, "
                  "found array"},
        ErrorCase{R"({"proxyUrl": "not a url"})",
                  "invalid value for field `proxyUrl`: expected an absolute URL, found \"not a "
                  "url\""}));

INSTANTIATE_TEST_SUITE_P(
    NestedForms, WindowConfigReaderErrors,
    ::testing::Values(
        ErrorCase{R"({"backgroundColor": "#12345"})",
                  "invalid value for field `backgroundColor`: expected a colour \"#rrggbb\" or "
                  "\"#rrggbbaa\", found \"#12345\""},
        ErrorCase{R"({"backgroundColor": "#12345g"})",
                  "invalid value for field `backgroundColor`: expected a colour \"#rrggbb\" or "
                  "\"#rrggbbaa\", found \"#12345g\""},
        ErrorCase{R"({"backgroundColor": "#-12345"})",
                  "invalid value for field `backgroundColor`: expected a colour \"#rrggbb\" or "
                  "\"#rrggbbaa\", found \"#-12345\""},
        ErrorCase{R"({"backgroundColor": [256, 0, 0]})",
                  "invalid value for field `backgroundColor`: expected an integer from 0 to 255, "
                  "found 256"},
        ErrorCase{R"({"backgroundColor": [0, -1, 0]})",
                  "invalid value for field `backgroundColor`: expected an integer from 0 to 255, "
                  "found -1"},
        ErrorCase{R"({"backgroundColor": [1, 2]})",
                  "invalid value for field `backgroundColor`: expected 3 or 4 colour channels, "
                  "found 2"},
        ErrorCase{R"({"backgroundColor": 255})",
                  "invalid value for field `backgroundColor`: expected a colour string or an "
                  "array of channels, found number"},
        ErrorCase{R"({"windowEffects": {}})",
                  "invalid value for field `windowEffects`: missing field `effects`"},
        ErrorCase{R"({"windowEffects": {"effects": [], "blur": 1}})",
                  "invalid value for field `windowEffects`: unknown field `blur`, expected one "
                  "of `effects`, `state`, `radius`, `color`"},
        ErrorCase{R"({"window-effects": {"effects": [1]}})",
                  "invalid value for field `window-effects`: invalid value for field `effects`: "
                  "expected a string, found number"}));

INSTANTIATE_TEST_SUITE_P(
    NotAnObject, WindowConfigReaderErrors,
    ::testing::Values(ErrorCase{"[]", "expected a window entry object, found array"},
                      ErrorCase{"42", "expected a window entry object, found number"},
                      ErrorCase{"null", "expected a window entry object, found null"},
                      ErrorCase{R"("main")", "expected a window entry object, found string"}));

TEST(WindowConfigReader, MalformedJsonIsReported) {
  EXPECT_THAT(read_error("{"), StartsWith("invalid JSON: "));
  EXPECT_THAT(read_error(R"({"width": 1,})"), StartsWith("invalid JSON: "));
  EXPECT_THAT(read_error(""), StartsWith("invalid JSON: "));
  EXPECT_THAT(read_error(R"({"width": 1e500})"), StartsWith("invalid JSON: "));
  EXPECT_THAT(read_error(R"({"x": -1e400})"), StartsWith("invalid JSON: "));
}

// The reader's messages show the value they refuse, so a deep value must be refused while parsing.
TEST(WindowConfigReader, NestingIsCutOffAtThePageValueLimit) {
  const auto theme_nested = [](size_t levels) {
    return R"({"theme": )" + std::string(levels, '[') + std::string(levels, ']') + "}";
  };
  std::string objects = "1";
  for (size_t level = 0; level < util::kMaxJsonDepth; ++level) {
    objects = R"({"a": )" + objects + "}";
  }
  EXPECT_THAT(read_error(theme_nested(util::kMaxJsonDepth - 1)),
              StartsWith("invalid value for field `theme`: expected one of "));
  EXPECT_THAT(read_error(objects), StartsWith("unknown field `a`, "));
  for (const std::string& too_deep :
       {theme_nested(util::kMaxJsonDepth), R"({"b": )" + objects + "}", theme_nested(200000)}) {
    EXPECT_EQ(read_error(too_deep), "invalid JSON: JSON nesting deeper than 128 levels");
  }
}

TEST(WindowConfigReader, WindowAddressFailureIsReportedUnderUrl) {
  EXPECT_THAT(read_error(R"({"url": ""})"),
              AllOf(StartsWith("invalid value for field `url`: "),
                    HasSubstr("matched no variant of the window address form")));
}

struct FormCase {
  std::string json_text;
  std::function<void(WindowConfig&)> apply;
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.json_text; }

class WindowConfigReaderForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(WindowConfigReaderForms, ReadAsDocumented) {
  WindowConfig expected;
  GetParam().apply(expected);
  EXPECT_TRUE(read_ok(GetParam().json_text) == expected) << GetParam().json_text;
}

INSTANTIATE_TEST_SUITE_P(
    All, WindowConfigReaderForms,
    ::testing::Values(
        FormCase{R"({"preventOverflow": true})",
                 [](WindowConfig& c) { c.prevent_overflow = PreventOverflow{true}; }},
        FormCase{R"({"preventOverflow": false})",
                 [](WindowConfig& c) { c.prevent_overflow = PreventOverflow{false}; }},
        FormCase{R"({"preventOverflow": {"width": -2147483648, "height": 2147483647}})",
                 [](WindowConfig& c) {
                   c.prevent_overflow = Margin{INT32_MIN, INT32_MAX};
                 }},
        FormCase{R"({"backgroundColor": "#10203040"})",
                 [](WindowConfig& c) {
                   c.background_color = Color{16, 32, 48, 64};
                 }},
        FormCase{R"({"backgroundColor": "#A0b0Ff"})",
                 [](WindowConfig& c) {
                   c.background_color = Color{160, 176, 255, 255};
                 }},
        FormCase{R"({"backgroundColor": [0, 128, 255]})",
                 [](WindowConfig& c) {
                   c.background_color = Color{0, 128, 255, 255};
                 }},
        FormCase{R"({"backgroundColor": [1, 2, 3, 0]})",
                 [](WindowConfig& c) {
                   c.background_color = Color{1, 2, 3, 0};
                 }},
        FormCase{R"({"theme": "light"})", [](WindowConfig& c) { c.theme = Theme::kLight; }},
        FormCase{R"({"titleBarStyle": "transparent"})",
                 [](WindowConfig& c) { c.title_bar_style = TitleBarStyle::kTransparent; }},
        FormCase{
            R"({"backgroundThrottling": "throttle"})",
            [](WindowConfig& c) { c.background_throttling = BackgroundThrottling::kThrottle; }},
        FormCase{R"({"windowEffects": {"effects": []}})",
                 [](WindowConfig& c) { c.window_effects = WindowEffects{}; }},
        FormCase{R"({"url": "quarvex://localhost/"})",
                 [](WindowConfig& c) { c.url = CustomProtocolUrl{"quarvex://localhost/"}; }},
        FormCase{R"({"url": "sub/page.html"})",
                 [](WindowConfig& c) { c.url = AppPath{"sub/page.html"}; }},
        FormCase{R"({"x": null, "userAgent": null, "theme": null, "proxyUrl": null})",
                 [](WindowConfig&) {}}));

TEST(WindowConfigReader, ParsedValueFormReadsTheSameFields) {
  const util::Result<WindowConfig> config =
      read_parsed_window_config(nlohmann::json{{"label", "side"}, {"max-width", 900}});
  ASSERT_TRUE(config.ok()) << config.error().message;
  WindowConfig expected;
  expected.label = "side";
  expected.max_width = 900.0;
  EXPECT_TRUE(config.value() == expected);
}

}  // namespace
}  // namespace quarvex::app
