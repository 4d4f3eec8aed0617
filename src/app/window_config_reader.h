#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "app/window_config.h"
#include "util/result.h"

namespace quarvex::app {

// Reads a window entry given as a JSON object. Each field is accepted under its camelCase key
// and its alias spellings; an unknown key, a field given twice (under any two of its spellings)
// or a value of the wrong form fails with a message naming the key. Absent keys, and `null` for
// optional fields, keep the defaults of WindowConfig.
//
// Forms of the nested values:
//   url                    a text: see parse_window_url
//   preventOverflow        true / false, or a margin {"width": int32, "height": int32}
//   theme                  "light" or "dark"
//   titleBarStyle          "visible", "transparent" or "overlay"
//   trafficLightPosition   {"x": number, "y": number}
//   windowEffects          {"effects": [text...], "state": text, "radius": number,
//                           "color": colour}; only "effects" is required; effect and state names
//                          are kept as given, since which ones exist depends on the platform
//   proxyUrl               a text that parses as an absolute URL
//   backgroundColor        "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a], channels 0-255;
//                          alpha is 255 when not given
//   backgroundThrottling   "disabled", "suspend" or "throttle"
//
// read_window_config also rejects a key repeated within any object, which a parsed value can no
// longer show, and nesting deeper than util::kMaxJsonDepth, like every JSON reader of page values;
// read_parsed_window_config is for entries whose parse already rejected both.
util::Result<WindowConfig> read_window_config(std::string_view json_text);
util::Result<WindowConfig> read_parsed_window_config(const nlohmann::json& entry);

}  // namespace quarvex::app
