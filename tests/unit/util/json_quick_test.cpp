/*
 * Compares the quick JSON reader and writer with nlohmann::json, which library_read and
 * library_write call as the reference. Where the quick code gives a result, it must equal the
 * library's; where it cannot, it must return an empty optional so that the caller can turn to the
 * library. An empty optional therefore does not mean that the text is invalid, since parse_json
 * accepts some of the inputs refused here.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "identical_json.h"
#include "util/json_quick_reader.h"
#include "util/json_quick_writer.h"
#include "util/json_string_scan.h"
#include "util/json_text.h"

namespace quarvex::util {
namespace {

using nlohmann::json;
using testing_support::identical_json;

// With exceptions off, the library reports malformed text as a discarded value; turning that into
// nullopt gives both readers the same kind of result.
std::optional<json> library_read(std::string_view text) {
  json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// Indent -1 writes everything on one line. The replace handler puts U+FFFD in place of ill-formed
// UTF-8 instead of throwing, so this can also describe the values that the quick writer refuses.
std::string library_write(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The plain text is 24 bytes long, and each special byte is put at every offset in turn, so a scan
// that takes several bytes at once is tested at each position within a block. 0x7f counts as
// plain, 0x1f does not.
TEST(PlainJsonStringRun, StopsAtTheFirstByteThatIsNotPlainWhereverItIs) {
  const std::string plain = std::string(" ~\x7f/") + std::string(20, 'a');
  EXPECT_EQ(plain_json_string_run(plain), plain.size());
  for (const char special : {'"', '\\', '\0', '\x1f', '\x80', '\xff'}) {
    for (size_t at = 0; at < plain.size(); ++at) {
      std::string text = plain;
      text[at] = special;
      EXPECT_EQ(plain_json_string_run(text), at) << static_cast<int>(special) << " at " << at;
    }
  }
}

// The last text puts one object around kMaxJsonDepth - 1 arrays, which is exactly the deepest
// nesting allowed. For the repeated key "a" the library keeps the later value, so the quick reader
// must do the same.
TEST(QuickReadJson, BuildsWhatTheLibraryBuilds) {
  const std::string texts[] = {
      R"({"cmd":"plugin:app|version","callback":4294967295,"error":0,"payload":{},"options":null})",
      R"( [ true , false , null , "" , {} , [] ] )",
      "0",
      "-0",
      "-0.0",
      "17",
      "-17",
      "18446744073709551615",
      "-9223372036854775808",
      "1.5",
      "-2.25e-3",
      "1E5",
      "1e+2",
      "4.9e-324",
      "1.7976931348623157e308",
      "0.1",
      R"("\"\\\/\b\f\n\r\t\u0000\u001f\u00e9\u2028\ud83d\ude00")",
      "\"\x7f caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf\"",
      R"({"a":1,"a":{"b":2},"c":[{"a":3}]})",
      "{\"x\":" + std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']') + "}",
  };
  for (const std::string& text : texts) {
    const std::optional<json> quick = quick_read_json(text);
    ASSERT_TRUE(quick) << text;
    const std::optional<json> library = library_read(text);
    ASSERT_TRUE(library) << text;
    EXPECT_TRUE(identical_json(*quick, *library)) << text << " -> " << quick->dump();
  }
}

// Whatever the library rejects or reads differently, the quick reader leaves to it.
TEST(QuickReadJson, LeavesAnythingUnusualToTheLibrary) {
  // 18446744073709551616 is one above the largest uint64_t and -9223372036854775809 one below the
  // smallest int64_t; the nearest values that fit are read in the test above.
  const std::string texts[] = {
      "",
      " ",
      "{",
      "[1,]",
      "{\"a\":1,}",
      "01",
      "1.",
      ".5",
      "-",
      "1e",
      "+1",
      "NaN",
      "tru",
      "\"open",
      "\"a\tb\"",
      "\"\\x\"",
      "\"\\u12\"",
      "\"\\ud800\"",
      "\"\\udc00\"",
      "\"\\ud800\\u0041\"",
      "\"\xc3\x28\"",
      "\"\xe0\x80\xaf\"",
      "\"\xed\xa0\x80\"",
      "\"\xf4\x90\x80\x80\"",
      "\"\xc3\"",
      "\xef\xbb\xbf{}",
      "1e500",
      "-1e999",
      "18446744073709551616",
      "-9223372036854775809",
      "1 2",
      "{\"a\" 1}",
      "{1:2}",
      std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'),
  };
  for (const std::string& text : texts) {
    EXPECT_FALSE(quick_read_json(text)) << text;
  }
  // What the library makes of the numbers it reads where the quick reader does not.
  EXPECT_TRUE(parse_json("18446744073709551616").value().is_number_float());
  // The library skips a leading UTF-8 byte order mark.
  EXPECT_TRUE(parse_json("\xef\xbb\xbf{}").value().is_object());
}

TEST(QuickWriteJson, WritesWhatTheLibraryWrites) {
  std::string every_control_character;
  for (char byte = 0; byte < 0x20; ++byte) every_control_character += byte;
  // JSON has no NaN or infinity, and the library writes both as null.
  const json values[] = {
      json::parse(R"({"b":[1,-2,3.5,true,false,null,{}],"a":{"z":"","y":[]}})"),
      every_control_character + "\"\\/\x7f",
      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf",
      std::numeric_limits<int64_t>::min(),
      std::numeric_limits<uint64_t>::max(),
      json::array({0.1, -0.0, 1e300, 5e-324, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()}),
      json::object({{"\xc3\xa9\n", std::string(100000, 'x')}}),
  };
  for (const json& value : values) {
    const std::optional<std::string> quick = quick_write_json(value);
    ASSERT_TRUE(quick) << library_write(value);
    EXPECT_EQ(*quick, library_write(value));
  }
}

// One bad string, even if it is only a key, makes the writer refuse the whole value: the valid
// "ok" member does not lead to partial output.
TEST(QuickWriteJson, LeavesTextThatIsNotUtf8AndBinaryToTheLibrary) {
  const json values[] = {"caf\xe9", json::object({{"ok", "x"}, {"k\xff", 1}}),
                         json::array({"x", "\xed\xa0\x80"}), json::binary({1, 2})};
  for (const json& value : values) {
    EXPECT_FALSE(quick_write_json(value)) << library_write(value);
  }
}

}  // namespace
}  // namespace quarvex::util
