/*
 * Turns a window's configured URL into the address text its web view opens. External and
 * custom-protocol URLs return early; only an application path is joined to an origin built here.
 */
#include "window/page_address.h"

#include <boost/url/url.hpp>

namespace quarvex::window {
namespace {

boost::urls::url local_origin(access::ProtocolAddressForm form, bool use_https_scheme) {
  boost::urls::url origin;
  if (form == access::ProtocolAddressForm::kLocalhostSubdomain) {
    origin.set_scheme(use_https_scheme ? "https" : "http");
    origin.set_host(access::kLocalPseudoHost);
  } else {
    origin.set_scheme(access::kLocalProtocolName);
    origin.set_host("localhost");
  }
  return origin;
}

}  // namespace

std::string page_address(const app::WindowUrl& url, access::ProtocolAddressForm form,
                         bool use_https_scheme) {
  if (const auto* external = std::get_if<app::ExternalUrl>(&url)) return external->href;
  if (const auto* custom = std::get_if<app::CustomProtocolUrl>(&url)) return custom->href;
  const std::string& path = std::get<app::AppPath>(url).path;
  boost::urls::url address = local_origin(form, use_https_scheme);
  // The path needs a leading slash to follow the host: "index.html" becomes "/index.html" and an
  // empty path becomes "/".
  address.set_path(path.starts_with('/') ? path : "/" + path);
  return std::string(address.buffer());
}

}  // namespace quarvex::window
