/*
 * Checks the scripts that a page is given and the text that carries the invoke key. Templates are
 * filled slot by slot, `PageScripts` renders them for a platform and a pair of labels, and the
 * tests search the results. They rely on the order of the initialization scripts: index 1 sends
 * messages and holds the key, 2 names the labels, 3 is the core script, and plugins follow from 4
 * on. The record-end test joins page text and key text as they would be posted and feeds them to
 * the record parser.
 */
#include "bridge/page_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/post_message_record.h"
#include "bridge/script_template.h"

namespace quarvex::bridge {
namespace {

constexpr char kKey[] = "abcdefghij0123456789";

size_t count_of(std::string_view text, std::string_view part) {
  size_t count = 0;
  // Moves on by one character, so overlapping matches count too: "aa" occurs twice in "aaa".
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(ScriptTemplate, FillsEveryOccurrenceAndLeavesUnknownSlots) {
  // Filling is a single pass: the value of Y is itself the text of slot X and must stay as it is.
  // A slot without a value and an unfinished slot name are left alone.
  EXPECT_EQ(fill_script_template("a(__SLOT_X__, __SLOT_Y__, __SLOT_X__) __SLOT_Z__ __SLOT_",
                                 {{"X", "1"}, {"Y", "__SLOT_X__"}}),
            "a(1, __SLOT_X__, 1) __SLOT_Z__ __SLOT_");
}

TEST(ScriptTemplate, WritesStringLiteralsThatNoTextCanEnd) {
  // U+2028 is written as an escape because it is a line terminator in JavaScript. A byte that is
  // not UTF-8 turns into U+FFFD.
  EXPECT_EQ(js_string_literal("a\"b\\c\n\xE2\x80\xA8</script>"),
            "\"a\\\"b\\\\c\\n\\u2028</script>\"");
  EXPECT_EQ(js_string_literal("\xff"), "\"\\ufffd\"");
}

TEST(PageScripts, RendersEverySlotForBothPlatforms) {
  for (PagePlatform platform : {PagePlatform::kWindows, PagePlatform::kLinux}) {
    const PageScripts scripts(access::InvokeKey::from_text(kKey), {.platform = platform});
    std::vector<std::string> rendered = scripts.initialization_scripts(
        {.window_label = "main", .webview_label = "main", .use_https_scheme = false});
    rendered.push_back(scripts.ipc_global_script());
    // Seven initialization scripts and the global IPC script. A script added to or removed from
    // the list changes this count and may shift the indices used below.
    ASSERT_EQ(rendered.size(), 8u);
    for (const std::string& script : rendered) {
      EXPECT_EQ(script.find("__SLOT_"), std::string::npos) << script;
    }
    const std::string os_name = std::string("\"") + std::string(forms_of(platform).os_name) + '"';
    EXPECT_NE(rendered[3].find("const osName = " + os_name), std::string::npos);
  }
}

TEST(PageScripts, PutsTheInvokeKeyOnlyInTheSendScriptAndTheBridgesOwnWorld) {
  for (PagePlatform platform : {PagePlatform::kWindows, PagePlatform::kLinux}) {
    const PageScripts scripts(access::InvokeKey::from_text(kKey), {.platform = platform});
    const std::vector<std::string> rendered =
        scripts.initialization_scripts({.window_label = "main", .webview_label = "main"});
    for (size_t at = 0; at < rendered.size(); ++at) {
      EXPECT_EQ(count_of(rendered[at], kKey) > 0, at == 1) << at;
    }
    EXPECT_EQ(count_of(scripts.ipc_global_script(), kKey), 0u);
    const bool linux = platform == PagePlatform::kLinux;
    // Linux has a separate sender script that holds the key once; on Windows that script is empty.
    EXPECT_EQ(count_of(scripts.message_sender_script(), kKey), linux ? 1u : 0u);
    EXPECT_EQ(scripts.message_sender_script().empty(), !linux);
  }
}

// Page code can post any text as an awaited call, and the bridge's world writes the key's member
// after it; the parser's message about a text that does not parse reaches the page. A key made of
// characters that could continue a number, a literal or an escape must appear in none of them.
TEST(PostMessageRecordEnd, LetsNoPageTextMakeTheParserQuoteTheKey) {
  // Twenty characters, made of pieces that JSON could accept right after an unfinished number,
  // literal or bracket.
  const std::string key = "9.5e+3true[]{}:nullx";
  const std::string end = post_message_record_end(access::InvokeKey::from_text(key));
  EXPECT_EQ(end, "\"__SHELL_INVOKE_KEY__\":\"" + key + "\"}");
  // Each prefix stops at a different point of the grammar. With "{" the joined text is valid JSON,
  // but it is still refused as a record because it holds nothing except the key.
  const std::string prefixes[] = {
      "",
      "{",
      "[",
      "{\"a\":",
      "{\"a\":1",
      "{\"a\":1e",
      "{\"a\":t",
      "{\"a\":\"",
      "{\"a\":\"x\\",
      "{\"a\":\"\\u",
      "{\"a\":\"\\u00",
      "{\"a\":[",
      "{\"a\":{",
      "{\"a\":{\"b\":1,",
      "[1,",
      "\"",
      "1",
      "{\"a\"",
  };
  for (const std::string& prefix : prefixes) {
    util::Result<PostMessageRecord> parsed = parse_post_message_record(prefix + end);
    ASSERT_FALSE(parsed) << prefix;
    // Searches for the key's first three characters, "9.5", so that a message quoting just the
    // beginning of the key fails the test as well.
    EXPECT_EQ(parsed.error().message.find(key.substr(0, 3)), std::string::npos)
        << prefix << ": " << parsed.error().message;
  }
  // This prefix ends in a comma after complete members, so the same end now closes a valid record
  // and the key comes out whole.
  util::Result<PostMessageRecord> whole =
      parse_post_message_record(R"({"cmd":"c","callback":1,"error":2,)" + end);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole.value().invoke_key, key);
}

TEST(PageScripts, NamesTheWebViewsLabelsAsJsonStrings) {
  const PageScripts scripts(access::InvokeKey::from_text(kKey), {});
  const std::string metadata =
      scripts.initialization_scripts({.window_label = "win\"dow", .webview_label = "view'1"})[2];
  // The double quote in the label is escaped, while the single quote in the other stays, since the
  // labels stand in double-quoted strings.
  EXPECT_NE(metadata.find("currentWindow: { label: \"win\\\"dow\" }"), std::string::npos);
  EXPECT_NE(metadata.find("currentWebview: { label: \"view'1\" }"), std::string::npos);
}

TEST(PageScripts, WrapsPluginsAndFreezesThePrototypeOnlyWhenAsked) {
  for (bool freeze : {false, true}) {
    const PageScripts scripts(access::InvokeKey::from_text(kKey), {.freeze_prototype = freeze});
    const std::vector<std::string> rendered =
        scripts.initialization_scripts({.window_label = "main", .webview_label = "main"});
    EXPECT_EQ(count_of(rendered[3], "Object.freeze(Object.prototype)"), freeze ? 1u : 0u);
    // Indices from 4 on are plugin scripts; each is wrapped in a function of its own, which keeps
    // its declarations out of the page's global scope.
    for (size_t plugin = 4; plugin < rendered.size(); ++plugin) {
      EXPECT_TRUE(rendered[plugin].starts_with("(function () { ")) << rendered[plugin];
      EXPECT_NE(rendered[plugin].find(" })();"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace quarvex::bridge
