#pragma once

#include <boost/url/url_view.hpp>

namespace quarvex::access {

// Which of the shell's protocols an http(s) address names, where the engine addresses them as
// http(s)://<name>.localhost. The port is not looked at, as the origin rule does not look at it:
// the engine sends every port of a `.localhost` name to this machine, where any process may
// listen, so the shell answers them all, or another process's page would be taken for its own.
enum class ShellHost { kNone, kIpc, kLocalContent };
ShellHost shell_host(const boost::urls::url_view& address);

}  // namespace quarvex::access
