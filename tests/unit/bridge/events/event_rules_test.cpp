/*
 * Pins down three rule sets without a hub or a page: which event names are allowed, how a target
 * is read from and written to JSON, and which listeners a filter lets through. Apart from the
 * check of the emitter's error text, the tests are tables of cases run through plain functions, so
 * a broken rule shows up as a failing row.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "bridge/events/event_name.h"
#include "bridge/events/event_target.h"
#include "bridge/events/listener_filter.h"

namespace quarvex::bridge::events {
namespace {

using enum EventTargetKind;

// Names are UTF-8 and judged by whole code points, not bytes: 0xC3 0xA9 is a letter, while 0xC3
// alone is an incomplete sequence and fails. Ill-formed text is refused even where a lenient
// decoder would yield something: 0xED 0xA0 0x80 works out to U+D800, a surrogate. Apart from
// letters and numbers, `-`, `/`, `:` and `_` are accepted.
TEST(EventNameTest, AllowsLettersDigitsAndFourSigns) {
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"shell://resize", true},
      {"my-event_2/sub:part", true},
      {"", true},
      {"\xC3\xA9v\xC3\xA9nement", true},   // é, Latin letters
      {"\xE4\xBA\x8B\xE4\xBB\xB6", true},  // CJK ideographs
      {"\xD9\xA3", true},                  // Arabic-Indic digit three
      {"\xE2\x85\xA7", true},              // Roman numeral eight, a letter number
      {"\xF0\x9D\x90\x80", true},          // mathematical bold A, beyond the BMP
      {"with space", false},
      {"with.dot", false},
      {"quote'", false},
      {"back\\slash", false},
      {"line\nbreak", false},
      {"\xE2\x80\xA8", false},      // line separator
      {"\xF0\x9F\x98\x80", false},  // emoji
      {"\xC3", false},              // truncated sequence
      {"\xED\xA0\x80", false},      // encoded surrogate
  };
  for (const auto& [name, valid] : cases) {
    EXPECT_EQ(is_valid_event_name(name), valid) << name;
  }
}

TEST(EventNameTest, EmitterNamesTheRejectedName) {
  EXPECT_TRUE(check_emitted_event_name("shell://move"));
  // A dot is outside the four signs, and the message repeats the name so the caller can find it.
  const util::Status rejected = check_emitted_event_name("a.b");
  ASSERT_FALSE(rejected);
  EXPECT_EQ(rejected.error().message,
            "only alphanumeric, '-', '/', ':', '_' permitted for event names: a.b");
}

TEST(EventTargetTest, DecodesEveryKindAndWritesItBack) {
  const struct {
    const char* json;
    EventTarget target;
  } cases[] = {
      {R"({"kind":"Any"})", {kAny}},
      {R"({"kind":"AnyLabel","label":"main"})", {kAnyLabel, "main"}},
      {R"({"kind":"App"})", {kApp}},
      {R"({"kind":"Window","label":"main"})", {kWindow, "main"}},
      {R"({"kind":"Webview","label":"side"})", {kWebview, "side"}},
      {R"({"kind":"WebviewWindow","label":""})", {kWebviewWindow, ""}},
  };
  for (const auto& [json, target] : cases) {
    const util::Result<EventTarget> decoded = event_target_from_json(nlohmann::json::parse(json));
    ASSERT_TRUE(decoded) << json;
    EXPECT_EQ(decoded.value(), target) << json;
    // The output is compared as text, so the table keeps the compact form with kind before label,
    // the sorted key order of nlohmann::json. Any and App are written without a label.
    EXPECT_EQ(event_target_json(target).dump(), json);
  }
  // A label on Any is ignored, not refused, and does not survive in the decoded target.
  const util::Result<EventTarget> any =
      event_target_from_json(nlohmann::json::parse(R"({"kind":"Any","label":"main"})"));
  ASSERT_TRUE(any);
  EXPECT_EQ(any.value(), EventTarget{kAny});
}

// All of these are valid JSON with the wrong shape. Kinds are case-sensitive, and the refused kind
// is quoted back as JSON: the string any keeps its quotes and the number 7 has none. For a kind
// that needs a label, a missing label and one of the wrong type give different reasons.
TEST(EventTargetTest, RejectsMalformedTargets) {
  const struct {
    const char* json;
    const char* reason;
  } cases[] = {
      {R"("Any")", "expected an object with `kind`"},
      {R"({})", "missing field `kind`"},
      {R"({"kind":"any"})",
       "unknown target kind \"any\", expected one of Any, AnyLabel, App, Window, Webview, "
       "WebviewWindow"},
      {R"({"kind":7})",
       "unknown target kind 7, expected one of Any, AnyLabel, App, Window, Webview, "
       "WebviewWindow"},
      {R"({"kind":"Window"})", "missing field `label`"},
      {R"({"kind":"Webview","label":3})", "`label` must be a string"},
  };
  for (const auto& [json, reason] : cases) {
    const util::Result<EventTarget> decoded = event_target_from_json(nlohmann::json::parse(json));
    ASSERT_FALSE(decoded) << json;
    EXPECT_EQ(decoded.error().message, reason);
  }
}

// The rule text just labels a failure; filter and listener decide the outcome.
struct FilterCase {
  const char* rule;
  ListenerFilter filter;
  EventTarget listener;
  bool reached;
};

// A target of one labelled kind reaches that kind, AnyLabel with the same label, and Any. An
// AnyLabel target is wider and reaches the window, web view and combined kinds with its label.
// window_rule differs from addressing a Window: for main it lets the WebviewWindow listener
// through and leaves AnyLabel out, where addressed_to does the opposite.
TEST(ListenerFilterTest, FollowsTheMatchingTables) {
  const EventTarget kAnyLabelMain{kAnyLabel, "main"};
  const EventTarget kWindowMain{kWindow, "main"};
  const EventTarget kWebviewMain{kWebview, "main"};
  const EventTarget kBothMain{kWebviewWindow, "main"};
  const EventTarget kWindowOther{kWindow, "other"};
  const EventTarget kAnyListener{kAny};
  const EventTarget kAppListener{kApp};
  const FilterCase cases[] = {
      {"emit", everyone(), kAppListener, true},
      {"emit", everyone(), kWindowOther, true},
      {"to Any", addressed_to({kAny}), kWebviewMain, true},
      {"to AnyLabel main", addressed_to(kAnyLabelMain), kAnyLabelMain, true},
      {"to AnyLabel main", addressed_to(kAnyLabelMain), kWindowMain, true},
      {"to AnyLabel main", addressed_to(kAnyLabelMain), kWebviewMain, true},
      {"to AnyLabel main", addressed_to(kAnyLabelMain), kBothMain, true},
      {"to AnyLabel main", addressed_to(kAnyLabelMain), kAnyListener, true},
      {"to AnyLabel main", addressed_to(kAnyLabelMain), kAppListener, false},
      {"to AnyLabel main", addressed_to(kAnyLabelMain), kWindowOther, false},
      {"to Window main", addressed_to(kWindowMain), kAnyLabelMain, true},
      {"to Window main", addressed_to(kWindowMain), kWindowMain, true},
      {"to Window main", addressed_to(kWindowMain), kWebviewMain, false},
      {"to Window main", addressed_to(kWindowMain), kBothMain, false},
      {"to Window main", addressed_to(kWindowMain), kWindowOther, false},
      {"to Window main", addressed_to(kWindowMain), kAnyListener, true},
      {"to Webview main", addressed_to(kWebviewMain), kAnyLabelMain, true},
      {"to Webview main", addressed_to(kWebviewMain), kWebviewMain, true},
      {"to Webview main", addressed_to(kWebviewMain), kWindowMain, false},
      {"to WebviewWindow main", addressed_to(kBothMain), kAnyLabelMain, true},
      {"to WebviewWindow main", addressed_to(kBothMain), kBothMain, true},
      {"to WebviewWindow main", addressed_to(kBothMain), kWebviewMain, false},
      {"to App", addressed_to({kApp}), kAppListener, true},
      {"to App", addressed_to({kApp}), kAnyListener, true},
      {"to App", addressed_to({kApp}), kAnyLabelMain, false},
      {"to AnyLabel \"\"", addressed_to({kAnyLabel, ""}), kAppListener, false},
      {"window main", window_rule("main"), kAnyListener, true},
      {"window main", window_rule("main"), kWindowMain, true},
      {"window main", window_rule("main"), kBothMain, true},
      {"window main", window_rule("main"), kAnyLabelMain, false},
      {"window main", window_rule("main"), kWebviewMain, false},
      {"window main", window_rule("main"), kWindowOther, false},
  };
  for (const FilterCase& test : cases) {
    EXPECT_EQ(test.filter(test.listener), test.reached)
        << test.rule << " against " << event_target_json(test.listener).dump();
  }
}

}  // namespace
}  // namespace quarvex::bridge::events
