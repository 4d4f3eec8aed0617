#include "bridge/record_invoke_key.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quarvex::bridge {
namespace {

struct KeyCase {
  const char* name;
  std::string text;
  std::optional<std::string_view> key;
};

// A page may shape the text any way it likes: only the record's own field counts, and where the
// scan and the parser might disagree the scan finds no key or one that the parsed record does not
// carry, which the access decision then drops.
TEST(RecordInvokeKey, FindsOnlyTheRecordsOwnKeyField) {
  const std::vector<KeyCase> cases = {
      {"the field", R"({"cmd":"c","__SHELL_INVOKE_KEY__":"k1"})", "k1"},
      {"amid whitespace", " {\n\t\"__SHELL_INVOKE_KEY__\" :\r \"k1\" , \"a\" : 1 } ", "k1"},
      {"after values of every kind",
       R"({"a":[1,{"b":"]}\"{"}],"n":-1.5e3,"t":true,"z":null,"__SHELL_INVOKE_KEY__":"k1"})", "k1"},
      {"after a nested one",
       R"({"payload":{"__SHELL_INVOKE_KEY__":"k2"},"__SHELL_INVOKE_KEY__":"k1"})", "k1"},
      {"the last of two, as in the parsed record",
       R"({"__SHELL_INVOKE_KEY__":"k1","__SHELL_INVOKE_KEY__":"k2"})", "k2"},
      {"a later one that is no text", R"({"__SHELL_INVOKE_KEY__":"k1","__SHELL_INVOKE_KEY__":1})",
       std::nullopt},
      {"an array", R"({"__SHELL_INVOKE_KEY__":["k1"]})", std::nullopt},
      {"escapes kept as written", R"({"__SHELL_INVOKE_KEY__":"k\u0031"})", R"(k\u0031)"},
      {"before the text breaks off", R"({"__SHELL_INVOKE_KEY__":"k1","cmd":)", "k1"},
      {"absent", R"({"cmd":"c"})", std::nullopt},
      {"only in a payload", R"({"payload":{"__SHELL_INVOKE_KEY__":"k1"}})", std::nullopt},
      {"only as a value", R"({"a":"__SHELL_INVOKE_KEY__","b":"k1"})", std::nullopt},
      {"only in an array", R"({"p":["__SHELL_INVOKE_KEY__","k1"]})", std::nullopt},
      {"only inside a string", R"({"p":"\"__SHELL_INVOKE_KEY__\":\"k1\""})", std::nullopt},
      {"an escaped name", R"({"__SHELL_INVOKE_KEY\u005f_":"k1"})", std::nullopt},
      {"after a value that never ends", R"({"p":[[{"a":1}],"__SHELL_INVOKE_KEY__":"k1"})",
       std::nullopt},
      {"after a string that never ends", R"({"p":"\"__SHELL_INVOKE_KEY__\":\"k1\"})", std::nullopt},
      {"not in an object", R"(["__SHELL_INVOKE_KEY__","k1"])", std::nullopt},
      {"after a stray field", R"({"a" 1,"__SHELL_INVOKE_KEY__":"k1"})", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(find_record_invoke_key(c.text), c.key) << c.name;
  }
}

}  // namespace
}  // namespace quarvex::bridge
