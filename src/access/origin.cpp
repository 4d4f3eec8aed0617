/*
 * Sorts page addresses into local and remote. classify parses the address once and tries three
 * tests on it: the shell's own content, the frontend distribution and the added protocols. The
 * first match makes the page local; an address that matches none, or does not parse, is remote.
 * The address form selects how the first and last tests read a URL.
 */
#include "access/origin.h"

#include <boost/url/grammar/ci_string.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/scheme.hpp>

#include "access/shell_host.h"
#include "access/url_host.h"

namespace quarvex::access {
namespace {

using boost::urls::grammar::ci_is_equal;

constexpr std::string_view kLocalhost = "localhost";
constexpr std::string_view kLocalhostSuffix = ".localhost";

bool host_is(const boost::urls::url_view& url, std::string_view host) {
  return ci_is_equal(DecodedHost(url).text(), host);
}

// "<name>.localhost" gives <name>; any other host gives nothing.
std::string_view name_under_localhost(std::string_view host) {
  // The host must be longer than the suffix, so a bare ".localhost" gives nothing. "App.LOCALHOST"
  // has 13 characters, 10 of them the suffix, so the split is at 3 and the name is "App".
  if (host.size() <= kLocalhostSuffix.size()) return {};
  const size_t split = host.size() - kLocalhostSuffix.size();
  return ci_is_equal(host.substr(split), kLocalhostSuffix) ? host.substr(0, split)
                                                           : std::string_view{};
}

// An empty or absent port is the scheme's default, as in the URL standard.
uint16_t effective_port(const boost::urls::url_view& url) {
  if (url.has_port() && !url.port().empty()) return url.port_number();
  return boost::urls::default_port(url.scheme_id());
}

// The port is not compared: the shell answers its pseudo-host on every port.
bool is_local_content(ProtocolAddressForm form, const boost::urls::url_view& page_url) {
  switch (form) {
    case ProtocolAddressForm::kLocalhostSubdomain:
      return shell_host(page_url) == ShellHost::kLocalContent;
    case ProtocolAddressForm::kSchemeAtLocalhost:
      return ci_is_equal(page_url.scheme(), kLocalProtocolName) && host_is(page_url, kLocalhost);
  }
  return false;
}

bool is_frontend_dist(const std::optional<SchemeHostPort>& frontend_dist,
                      const boost::urls::url_view& page_url) {
  if (!frontend_dist) return false;
  return ci_is_equal(page_url.scheme(), frontend_dist->scheme) &&
         host_is(page_url, frontend_dist->host) && effective_port(page_url) == frontend_dist->port;
}

bool is_added_protocol(ProtocolAddressForm form, const CustomProtocolRegistry& protocols,
                       const boost::urls::url_view& page_url) {
  switch (form) {
    case ProtocolAddressForm::kLocalhostSubdomain: {
      if (!is_http_or_https(page_url)) return false;
      // The name is a view into this host's text, so the host has to live until the lookup is
      // done.
      const DecodedHost host(page_url);
      const std::string_view name = name_under_localhost(host.text());
      return !name.empty() && protocols.contains(name);
    }
    case ProtocolAddressForm::kSchemeAtLocalhost:
      return host_is(page_url, kLocalhost) && protocols.contains(page_url.scheme());
  }
  return false;
}

}  // namespace

// Without a frontend distribution URL the third rule compares with the local content's own
// address, which the first rule has already accepted, so it is skipped.
Origin OriginClassifier::classify(std::string_view page_url) const {
  const auto parsed = boost::urls::parse_uri(page_url);
  // The parse result is checked first because the tests dereference it.
  if (parsed && (is_local_content(form_, *parsed) || is_frontend_dist(frontend_dist_, *parsed) ||
                 is_added_protocol(form_, protocols_, *parsed))) {
    return LocalOrigin{};
  }
  // The origin keeps a view of the page URL, not a copy, so the caller's text must outlive it.
  return RemoteOrigin{page_url, util::url_components(page_url)};
}

std::optional<SchemeHostPort> frontend_dist_address(const app::BuildSettings& build) {
  // No URL and an unparsable one both give nothing, and with nothing is_frontend_dist matches no
  // page.
  if (!build.frontend_dist_url) return std::nullopt;
  const auto parsed = boost::urls::parse_uri(*build.frontend_dist_url);
  if (!parsed) return std::nullopt;
  return SchemeHostPort{.scheme = std::string(parsed->scheme()),
                        .host = std::string(DecodedHost(*parsed).text()),
                        .port = effective_port(*parsed)};
}

}  // namespace quarvex::access
