#pragma once

#include <optional>
#include <string_view>

namespace quarvex::bridge {

// A parsed "type/subtype; name=value" header value; views into the text it was parsed from.
struct MediaType {
  std::string_view type{};
  std::string_view subtype{};
  bool has_parameters = false;

  // Equal to "type/subtype" written without parameters, ignoring ASCII case.
  bool is(std::string_view essence) const;
};

std::optional<MediaType> parse_media_type(std::string_view text);

}  // namespace quarvex::bridge
