#include "access/shell_host.h"

#include <gtest/gtest.h>

#include <boost/url/parse.hpp>
#include <utility>

namespace quarvex::access {
namespace {

// Every address that the origin rule takes for local content must be one the shell answers.
TEST(ShellHost, NamesTheShellsProtocolOnEveryPortAndNothingElse) {
  const std::pair<const char*, ShellHost> cases[] = {
      {"http://ipc.localhost/plugin%3Aapp%7Cversion", ShellHost::kIpc},
      {"https://ipc.localhost/x", ShellHost::kIpc},
      {"http://ipc.localhost:80/x", ShellHost::kIpc},
      {"http://ipc.localhost:8000/x", ShellHost::kIpc},
      {"http://IPC.LocalHost:1/", ShellHost::kIpc},
      {"http://user:pass@ipc.localhost:65535/", ShellHost::kIpc},
      {"http://ipc%2Elocalhost/", ShellHost::kIpc},
      {"http://quarvex.localhost/index.html", ShellHost::kLocalContent},
      {"https://quarvex.localhost:443/", ShellHost::kLocalContent},
      {"http://quarvex.localhost:8000/", ShellHost::kLocalContent},
      {"http://quarvex.localhost:/", ShellHost::kLocalContent},
      {"http://x@QUARVEX.localhost:8000/?a#b", ShellHost::kLocalContent},
      {"http://quarvex.localhost./", ShellHost::kNone},
      {"http://quarvex.localhost.evil.test/", ShellHost::kNone},
      {"http://quarvex.localhost:8000@evil.test/", ShellHost::kNone},
      {"http://evil.test/?ipc.localhost", ShellHost::kNone},
      {"http://a.ipc.localhost/", ShellHost::kNone},
      {"http://localhost:8000/", ShellHost::kNone},
      {"ws://ipc.localhost/", ShellHost::kNone},
      {"quarvex://localhost/", ShellHost::kNone},
  };
  for (const auto& [address, host] : cases) {
    auto url = boost::urls::parse_uri(address);
    ASSERT_TRUE(url.has_value()) << address;
    EXPECT_EQ(shell_host(*url), host) << address;
  }
}

}  // namespace
}  // namespace quarvex::access
