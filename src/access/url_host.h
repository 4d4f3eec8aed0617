#pragma once

#include <boost/url/scheme.hpp>
#include <boost/url/url_view.hpp>
#include <string>
#include <string_view>

namespace quarvex::access {

// The host of a URL, decoded. Engines hand over hosts already decoded; decoding again keeps an
// escape from hiding a name.
class DecodedHost {
 public:
  explicit DecodedHost(const boost::urls::url_view& url) {
    const boost::urls::pct_string_view encoded = url.encoded_host();
    if (encoded.decoded_size() == encoded.size()) {
      text_ = encoded;
    } else {
      storage_ = encoded.decode();
      text_ = storage_;
    }
  }
  DecodedHost(const DecodedHost&) = delete;
  DecodedHost& operator=(const DecodedHost&) = delete;

  std::string_view text() const { return text_; }

 private:
  std::string storage_;
  std::string_view text_;
};

inline bool is_http_or_https(const boost::urls::url_view& url) {
  const boost::urls::scheme scheme = url.scheme_id();
  return scheme == boost::urls::scheme::http || scheme == boost::urls::scheme::https;
}

}  // namespace quarvex::access
