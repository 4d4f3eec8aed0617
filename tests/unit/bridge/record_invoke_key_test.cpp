#include "bridge/record_invoke_key.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/post_message_record.h"

namespace quarvex::bridge {
namespace {

struct KeyCase {
  const char* name;
  std::string record;
  std::optional<std::string> key;
};

TEST(RecordInvokeKey, FindsOnlyTheRecordsOwnKeyOfText) {
  const std::vector<KeyCase> cases = {
      {"the field", R"({"cmd":"c","__SHELL_INVOKE_KEY__":"k1"})", "k1"},
      {"after a nested one",
       R"({"payload":{"__SHELL_INVOKE_KEY__":"k2"},"__SHELL_INVOKE_KEY__":"k1"})", "k1"},
      {"the last of two, as in the record",
       R"({"__SHELL_INVOKE_KEY__":"k1","__SHELL_INVOKE_KEY__":"k2"})", "k2"},
      {"a later one that is no text", R"({"__SHELL_INVOKE_KEY__":"k1","__SHELL_INVOKE_KEY__":1})",
       std::nullopt},
      {"absent", R"({"cmd":"c"})", std::nullopt},
      {"only in a payload", R"({"payload":{"__SHELL_INVOKE_KEY__":"k1"}})", std::nullopt},
      {"only in an array", R"({"payload":["__SHELL_INVOKE_KEY__","k1"]})", std::nullopt},
      {"only inside a string", R"({"p":"\"__SHELL_INVOKE_KEY__\":\"k1\""})", std::nullopt},
      {"an array", R"({"__SHELL_INVOKE_KEY__":["k1"]})", std::nullopt},
      {"an object", R"({"__SHELL_INVOKE_KEY__":{"__SHELL_INVOKE_KEY__":"k1"}})", std::nullopt},
      {"escaped in the name", R"({"__SHELL_INVOKE_KEY\u005f_":"k1"})", "k1"},
  };
  for (const KeyCase& c : cases) {
    util::Result<std::optional<std::string>> key = find_record_invoke_key(c.record);
    ASSERT_TRUE(key.ok()) << c.name << ": " << key.error().message;
    EXPECT_EQ(key.value(), c.key) << c.name;
  }
}

// A text that is no record fails as it would when the record is built, so the page hears the
// same whether or not its key was read first.
TEST(RecordInvokeKey, FailsWithTheRecordParsersMessage) {
  for (const std::string& text :
       {std::string("{\"cmd\":"), std::string("[\"__SHELL_INVOKE_KEY__\"]"), std::string("7"),
        std::string("{} {}"), std::string(R"({"a":1e999})"), std::string("{\"a\":\"\xff\"}"),
        "{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}", std::string()}) {
    util::Result<std::optional<std::string>> key = find_record_invoke_key(text);
    util::Result<PostMessageRecord> record = parse_post_message_record(text);
    ASSERT_FALSE(key.ok()) << text;
    ASSERT_FALSE(record.ok()) << text;
    EXPECT_EQ(key.error().message, record.error().message) << text;
  }
}

}  // namespace
}  // namespace quarvex::bridge
