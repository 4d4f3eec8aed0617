#include "util/engine_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quarvex::util {
namespace {

// Addresses as engines write them for documents and requests, and what the shell reads.
TEST(EngineUrl, EncodesWhatEnginesLeaveInPathsQueriesAndFragments) {
  struct Case {
    std::string address;
    std::string read;
  };
  const Case cases[] = {
      {"https://editor.example.test/a?b=1#c", "https://editor.example.test/a?b=1#c"},
      {"http://127.0.0.1:8123/?files=a|b", "http://127.0.0.1:8123/?files=a%7Cb"},
      {"http://127.0.0.1:8123/p|q^r[0]{x}`/?q=`{}^[]\\",
       "http://127.0.0.1:8123/p%7Cq%5Er%5B0%5D%7Bx%7D%60/?q=%60%7B%7D%5E%5B%5D%5C"},
      // A second "#" belongs to the fragment; a "?" after the first "#" too.
      {"https://a.test/p#x#y?z", "https://a.test/p#x%23y?z"},
      {"https://a.test/p?q#f|g", "https://a.test/p?q#f%7Cg"},
      // A "%" that starts no escape is encoded; an escape stays as it is.
      {"https://a.test/100%?q=%zz%41#%", "https://a.test/100%25?q=%25zz%41#%25"},
      {"https://a.test/%7c", "https://a.test/%7c"},
      {"quarvex://localhost/index.html?x=|", "quarvex://localhost/index.html?x=%7C"},
      // An opaque path keeps what the engine leaves in it.
      {"data:text/html,<p class=\"x\">hi</p>", "data:text/html,%3Cp%20class=%22x%22%3Ehi%3C/p%3E"},
      {"about:blank", "about:blank"},
      {"http://[::1]:8080/a|b", "http://[::1]:8080/a%7Cb"},
      {"http://ipc.localhost:8000/plugin:app|version",
       "http://ipc.localhost:8000/plugin:app%7Cversion"},
      {std::string("https://a.test/\xC3\xA9", 17), "https://a.test/%C3%A9"},
  };
  for (const Case& c : cases) {
    const std::optional<boost::urls::url> url = parse_engine_url(c.address);
    ASSERT_TRUE(url) << c.address;
    EXPECT_EQ(url->buffer(), c.read) << c.address;
  }
}

// What classifies an address is never rewritten into something that parses.
TEST(EngineUrl, RefusesAddressesWhoseSchemeOrAuthorityIsMalformed) {
  const char* addresses[] = {
      "",
      "/index.html?x=|",
      "?q",
      "not an address",
      "1http://a.test/",
      "ht|tp://a.test/",
      "http://a|b.test/",
      "http://quarvex.localhost|.evil.test/",
      "http://a.test:80|/",
      "http://[::1/",
      "http://u|ser@a.test/",
      "http:// a.test/",
      "http://a.test^/x",
      "http://a.test{}/?q",
      "https://a.test/\n",
      "https://a.test/?q=\t|",
      "https://a.test/#\x7f|",
  };
  for (const char* address : addresses) {
    EXPECT_FALSE(parse_engine_url(address)) << address;
  }
}

TEST(EngineUrl, KeepsHostAndPortForClassification) {
  const std::optional<boost::urls::url> url =
      parse_engine_url("http://QUARVEX.localhost:8000/x|y?a|b#c#d");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "http");
  EXPECT_EQ(url->encoded_host(), "QUARVEX.localhost");
  EXPECT_EQ(url->port_number(), 8000);
}

}  // namespace
}  // namespace quarvex::util
