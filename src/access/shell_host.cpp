/*
 * Maps an http(s) address to the shell protocol its host names, comparing the whole decoded host
 * without regard to case.
 */
#include "access/shell_host.h"

#include <boost/url/grammar/ci_string.hpp>

#include "access/protocol_address.h"
#include "access/url_host.h"

namespace quarvex::access {

ShellHost shell_host(const boost::urls::url_view& address) {
  using boost::urls::grammar::ci_is_equal;
  if (!is_http_or_https(address)) return ShellHost::kNone;
  const DecodedHost host(address);
  // `IPC.localhost` gives `kIpc`, but `a.ipc.localhost` ends at `kNone`.
  if (ci_is_equal(host.text(), kIpcPseudoHost)) return ShellHost::kIpc;
  if (ci_is_equal(host.text(), kLocalPseudoHost)) return ShellHost::kLocalContent;
  return ShellHost::kNone;
}

}  // namespace quarvex::access
