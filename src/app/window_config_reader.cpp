/*
 * Turns the JSON text for one window into a WindowConfig or an error message. The text is parsed
 * first, with repeated keys and deep nesting caught during the parse; then read_record looks each
 * key up in a constant table of Field entries. An entry's function pointer leads through
 * read_member and decode_into to the decoder for that member, which checks the JSON form and
 * converts it. Nested objects go back into read_record with tables of their own. The first failure
 * ends the reading, and each enclosing field puts its name in front of the message.
 */
#include "app/window_config_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/window_url.h"
#include "util/json_text.h"

namespace quarvex::app {
namespace {

using nlohmann::json;

// Empty argument that picks a decode overload by type. Because Tag lives in this namespace, a call
// from a template also finds overloads declared further down, through argument-dependent lookup; a
// bare bool or std::string argument would not bring that about.
template <typename T>
struct Tag {};

util::Error expected(std::string_view what, const json& found) {
  return util::Error{"expected " + std::string(what) + ", found " + found.type_name()};
}

std::string quoted_list(std::span<const std::string_view> names) {
  std::string list;
  for (std::string_view name : names) {
    if (!list.empty()) list += ", ";
    list += "`" + std::string(name) + "`";
  }
  return list;
}

// One key of a JSON record. Reading through a table of these keeps the dispatch and the list of
// accepted spellings in the unknown-key message from drifting apart.
template <typename Record>
struct Field {
  // The key first, then its aliases; unused places stay empty.
  std::array<std::string_view, 3> spellings;
  // A plain function pointer, not a closure with state, so that the tables can be constexpr; on
  // success it has set one member of the record.
  util::Status (*read)(const json& value, Record& record);
  bool required = false;

  std::string_view key() const { return spellings.front(); }
  // The emptiness test matters for the key "" in a JSON object, which would otherwise match the
  // unused places of the first field with fewer than three spellings.
  bool spelled_as(std::string_view text) const {
    return !text.empty() && std::ranges::find(spellings, text) != spellings.end();
  }
};

template <typename Record>
util::Error unknown_field(std::string_view key, std::span<const Field<Record>> fields) {
  std::vector<std::string_view> accepted;
  for (const Field<Record>& field : fields) {
    std::ranges::copy_if(field.spellings, std::back_inserter(accepted),
                         [](std::string_view spelling) { return !spelling.empty(); });
  }
  return util::Error{"unknown field `" + std::string(key) + "`, expected one of " +
                     quoted_list(accepted)};
}

// Builds a fresh record, so a failure leaves nothing half-read behind.
template <typename Record>
util::Result<Record> read_record(const json& object, std::span<const Field<Record>> fields,
                                 std::string_view description) {
  if (!object.is_object()) return expected(description, object);
  Record record;
  // One flag per field, not per spelling, which is how two aliases of the same field are caught:
  // in {"min-width": 1, "minWidth": 2} the second key hits a flag already set, and the message
  // names the main key, minWidth.
  std::vector<bool> given(fields.size(), false);
  // The library keeps object keys sorted, so of several faulty fields the one reported is the
  // first by key, not by place in the text: a bad "height" is reported before a bad "width".
  for (const auto& item : object.items()) {
    const std::string& key = item.key();
    const auto field = std::ranges::find_if(
        fields, [&key](const Field<Record>& candidate) { return candidate.spelled_as(key); });
    if (field == fields.end()) return unknown_field(key, fields);
    const auto index = static_cast<size_t>(field - fields.begin());
    if (given[index]) return util::Error{"duplicate field `" + std::string(field->key()) + "`"};
    given[index] = true;
    // Nested failures gather a path: a margin without a height ends up as invalid value for field
    // "preventOverflow", followed by missing field "height".
    if (const util::Status read = field->read(item.value(), record); !read) {
      return util::Error{"invalid value for field `" + key + "`: " + read.error().message};
    }
  }
  for (size_t index = 0; index < fields.size(); ++index) {
    if (fields[index].required && !given[index]) {
      return util::Error{"missing field `" + std::string(fields[index].key()) + "`"};
    }
  }
  return record;
}

util::Result<bool> decode(const json& value, Tag<bool>) {
  if (!value.is_boolean()) return expected("a boolean", value);
  return value.get<bool>();
}

// Integers pass as well, so 800 reads as 800.0.
util::Result<double> decode(const json& value, Tag<double>) {
  if (!value.is_number()) return expected("a number", value);
  return value.get<double>();
}

util::Result<std::string> decode(const json& value, Tag<std::string>) {
  if (!value.is_string()) return expected("a string", value);
  return value.get<std::string>();
}

// Assumes min <= 0 <= max: the parser stores every non-negative integer as unsigned.
util::Result<int64_t> decode_integer(const json& value, int64_t min, int64_t max) {
  const std::string wanted =
      "an integer from " + std::to_string(min) + " to " + std::to_string(max);
  // 3.0 is stored as a floating-point number and is refused here, even though its value is whole.
  if (!value.is_number_integer()) return expected(wanted, value);
  // Unsigned values are compared as unsigned: converted to int64_t first, 18446744073709551615
  // would turn into -1 and pass as an int32_t. The other branch tests both bounds, since a value
  // not made by the parser can hold a positive number as signed.
  const bool in_range = value.is_number_unsigned()
                            ? value.get<uint64_t>() <= static_cast<uint64_t>(max)
                            : value.get<int64_t>() >= min && value.get<int64_t>() <= max;
  if (!in_range) return util::Error{"expected " + wanted + ", found " + value.dump()};
  return value.get<int64_t>();
}

util::Result<int32_t> decode(const json& value, Tag<int32_t>) {
  const util::Result<int64_t> integer = decode_integer(value, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max());
  if (!integer) return integer.error();
  return static_cast<int32_t>(integer.value());
}

util::Result<std::vector<std::string>> decode(const json& value, Tag<std::vector<std::string>>) {
  if (!value.is_array()) return expected("an array of strings", value);
  std::vector<std::string> texts;
  for (const json& element : value) {
    util::Result<std::string> text = decode(element, Tag<std::string>{});
    if (!text) return text.error();
    texts.push_back(std::move(text).value());
  }
  return texts;
}

template <typename T>
util::Result<T> decode_value(const json& value) {
  return decode(value, Tag<T>{});
}

// Takes the decoder for the non-null case as an argument, so that a field with a rule of its own,
// such as an absolute URL, shares the null handling.
template <typename T>
util::Result<std::optional<T>> decode_optional(const json& value,
                                               util::Result<T> (*decode_present)(const json&)) {
  if (value.is_null()) return std::optional<T>();
  util::Result<T> present = decode_present(value);
  if (!present) return present.error();
  return std::optional<T>(std::move(present).value());
}

template <typename T>
util::Result<std::optional<T>> decode(const json& value, Tag<std::optional<T>>) {
  return decode_optional(value, &decode_value<T>);
}

template <typename Enum>
using NameTable = std::span<const std::pair<std::string_view, Enum>>;

constexpr std::pair<std::string_view, Theme> kThemeNames[] = {
    {"light", Theme::kLight},
    {"dark", Theme::kDark},
};
constexpr std::pair<std::string_view, TitleBarStyle> kTitleBarStyleNames[] = {
    {"visible", TitleBarStyle::kVisible},
    {"transparent", TitleBarStyle::kTransparent},
    {"overlay", TitleBarStyle::kOverlay},
};
constexpr std::pair<std::string_view, BackgroundThrottling> kBackgroundThrottlingNames[] = {
    {"disabled", BackgroundThrottling::kDisabled},
    {"suspend", BackgroundThrottling::kSuspend},
    {"throttle", BackgroundThrottling::kThrottle},
};

NameTable<Theme> names(Tag<Theme>) { return kThemeNames; }
NameTable<TitleBarStyle> names(Tag<TitleBarStyle>) { return kTitleBarStyleNames; }
NameTable<BackgroundThrottling> names(Tag<BackgroundThrottling>) {
  return kBackgroundThrottlingNames;
}

// A value that is not a string takes the same way out as an unknown name, so both messages list
// the choices. Matching is exact: "Dark" is refused, and the message offers light and dark in
// table order.
template <typename Enum>
requires std::is_enum_v<Enum> util::Result<Enum> decode(const json& value, Tag<Enum>) {
  const NameTable<Enum> table = names(Tag<Enum>{});
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    for (const auto& [name, enumerator] : table) {
      if (text == name) return enumerator;
    }
  }
  std::vector<std::string_view> choices;
  for (const auto& entry : table) choices.push_back(entry.first);
  return util::Error{"expected one of " + quoted_list(choices) + ", found " + value.dump()};
}

Color to_color(const std::array<uint8_t, 4>& channels) {
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

// Each step reads two hex digits from position 1 + 2 * index. "#1e90ff" has 7 characters, so the
// loop runs for positions 1, 3 and 5, giving 30, 144 and 255, and alpha keeps its preset 255; with
// 9 characters, position 7 supplies alpha.
std::optional<Color> parse_hex_color(std::string_view text) {
  if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  std::array<uint8_t, 4> channels{0, 0, 0, 255};
  for (size_t index = 0; 1 + 2 * index < text.size(); ++index) {
    const char* first = text.data() + 1 + 2 * index;
    const auto [end, error] = std::from_chars(first, first + 2, channels[index], 16);
    // from_chars stops quietly at the first character that is no hex digit: in "1g" it reads 1 and
    // reports success, so the end pointer is what shows that the pair was incomplete.
    if (error != std::errc() || end != first + 2) return std::nullopt;
  }
  return to_color(channels);
}

util::Result<Color> color_from_channels(const json& array) {
  if (array.size() != 3 && array.size() != 4) {
    return util::Error{"expected 3 or 4 colour channels, found " + std::to_string(array.size())};
  }
  std::array<uint8_t, 4> channels{0, 0, 0, 255};
  for (size_t index = 0; index < array.size(); ++index) {
    const util::Result<int64_t> channel = decode_integer(array[index], 0, 255);
    if (!channel) return channel.error();
    channels[index] = static_cast<uint8_t>(channel.value());
  }
  return to_color(channels);
}

util::Result<Color> decode(const json& value, Tag<Color>) {
  if (value.is_array()) return color_from_channels(value);
  if (value.is_string()) {
    if (std::optional<Color> color = parse_hex_color(value.get_ref<const std::string&>())) {
      return *color;
    }
    return util::Error{"expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + value.dump()};
  }
  return expected("a colour string or an array of channels", value);
}

util::Result<WindowUrl> decode(const json& value, Tag<WindowUrl>) {
  if (!value.is_string()) return expected("a window address string", value);
  return parse_window_url(value.get_ref<const std::string&>());
}

// Splits the type of a member pointer into record and value: &Margin::width gives Margin and
// int32_t. The primary template stays undefined, so any other argument fails to compile.
template <typename>
struct MemberPointer;

template <typename Record, typename Value>
struct MemberPointer<Value Record::*> {
  using RecordType = Record;
  using ValueType = Value;
};

template <auto kMember>
using RecordOf = typename MemberPointer<decltype(kMember)>::RecordType;

template <auto kMember>
using ValueOf = typename MemberPointer<decltype(kMember)>::ValueType;

// One per value type and decoder, shared by the members that hold such a value: the readers of
// single members below stay one call each.
template <auto kDecode, typename Value>
util::Status decode_into(const json& value, Value& target) {
  auto decoded = kDecode(value);
  if (!decoded) return decoded.error();
  target = std::move(decoded).value();
  return util::success();
}

// Both the member and its decoder are template arguments, so each pair yields a separate function
// with the plain signature that Field::read needs and nothing to store at run time.
template <auto kMember, auto kDecode>
util::Status read_member(const json& value, RecordOf<kMember>& record) {
  return decode_into<kDecode>(value, record.*kMember);
}

// When no decoder is named, the one for the member's type is taken. That type also decides about
// null: a std::optional member such as devtools accepts it, while null for a bool such as center
// fails with "expected a boolean, found null".
template <auto kMember, auto kDecode = &decode_value<ValueOf<kMember>>>
constexpr Field<RecordOf<kMember>> member(std::array<std::string_view, 3> spellings) {
  return {spellings, &read_member<kMember, kDecode>};
}

// Takes no aliases; the trailing true makes read_record fail when the key is absent instead of
// keeping the member's initialiser.
template <auto kMember>
constexpr Field<RecordOf<kMember>> required_member(std::string_view key) {
  return {{key}, &read_member<kMember, &decode_value<ValueOf<kMember>>>, true};
}

constexpr Field<Margin> kMarginFields[] = {
    required_member<&Margin::width>("width"),
    required_member<&Margin::height>("height"),
};

constexpr Field<LogicalPosition> kPositionFields[] = {
    required_member<&LogicalPosition::x>("x"),
    required_member<&LogicalPosition::y>("y"),
};

constexpr Field<WindowEffects> kWindowEffectsFields[] = {
    required_member<&WindowEffects::effects>("effects"),
    member<&WindowEffects::state>({"state"}),
    member<&WindowEffects::radius>({"radius"}),
    member<&WindowEffects::color>({"color"}),
};

util::Result<Margin> decode(const json& value, Tag<Margin>) {
  return read_record<Margin>(value, kMarginFields, "a margin object");
}

util::Result<LogicalPosition> decode(const json& value, Tag<LogicalPosition>) {
  return read_record<LogicalPosition>(value, kPositionFields, "a position object");
}

util::Result<WindowEffects> decode(const json& value, Tag<WindowEffects>) {
  return read_record<WindowEffects>(value, kWindowEffectsFields, "a window effects object");
}

// The form is tested here so that a number or a text gets a message naming both choices; an object
// is left to the Margin decoder, whose message about a missing or unknown key is passed on.
util::Result<PreventOverflow> decode(const json& value, Tag<PreventOverflow>) {
  if (value.is_boolean()) return PreventOverflow(value.get<bool>());
  if (!value.is_object()) return expected("a boolean or a margin object", value);
  util::Result<Margin> margin = decode(value, Tag<Margin>{});
  if (!margin) return margin.error();
  return PreventOverflow(margin.value());
}

// A value that is not a string falls through to the final return, which passes on that error; a
// valid address is returned as written, not normalised.
util::Result<std::string> decode_absolute_url(const json& value) {
  util::Result<std::string> text = decode(value, Tag<std::string>{});
  if (text && !is_absolute_url(text.value())) {
    return util::Error{"expected an absolute URL, found " + value.dump()};
  }
  return text;
}

util::Result<std::optional<std::string>> decode_optional_absolute_url(const json& value) {
  return decode_optional(value, &decode_absolute_url);
}

using Window = WindowConfig;

// Couples each accepted key of a window entry with its member; a member left out here cannot be
// set from JSON, and its key is refused as unknown. No entry is required, so {} reads as the
// defaults. The table order shows in the unknown-key message. The last entry fills all three
// spelling places, so a fourth alias needs a larger array in Field and in member.
constexpr Field<WindowConfig> kWindowConfigFields[] = {
    member<&Window::label>({"label"}),
    member<&Window::create>({"create"}),
    member<&Window::url>({"url"}),
    member<&Window::user_agent>({"userAgent", "user-agent"}),
    member<&Window::drag_drop_enabled>({"dragDropEnabled", "drag-drop-enabled"}),
    member<&Window::center>({"center"}),
    member<&Window::x>({"x"}),
    member<&Window::y>({"y"}),
    member<&Window::width>({"width"}),
    member<&Window::height>({"height"}),
    member<&Window::min_width>({"minWidth", "min-width"}),
    member<&Window::min_height>({"minHeight", "min-height"}),
    member<&Window::max_width>({"maxWidth", "max-width"}),
    member<&Window::max_height>({"maxHeight", "max-height"}),
    member<&Window::prevent_overflow>({"preventOverflow", "prevent-overflow"}),
    member<&Window::resizable>({"resizable"}),
    member<&Window::maximizable>({"maximizable"}),
    member<&Window::minimizable>({"minimizable"}),
    member<&Window::closable>({"closable"}),
    member<&Window::title>({"title"}),
    member<&Window::fullscreen>({"fullscreen"}),
    member<&Window::focus>({"focus"}),
    member<&Window::focusable>({"focusable"}),
    member<&Window::transparent>({"transparent"}),
    member<&Window::maximized>({"maximized"}),
    member<&Window::visible>({"visible"}),
    member<&Window::decorations>({"decorations"}),
    member<&Window::always_on_bottom>({"alwaysOnBottom", "always-on-bottom"}),
    member<&Window::always_on_top>({"alwaysOnTop", "always-on-top"}),
    member<&Window::visible_on_all_workspaces>(
        {"visibleOnAllWorkspaces", "visible-on-all-workspaces"}),
    member<&Window::content_protected>({"contentProtected", "content-protected"}),
    member<&Window::skip_taskbar>({"skipTaskbar", "skip-taskbar"}),
    member<&Window::window_classname>({"windowClassname"}),
    member<&Window::theme>({"theme"}),
    member<&Window::title_bar_style>({"titleBarStyle", "title-bar-style"}),
    member<&Window::traffic_light_position>({"trafficLightPosition", "traffic-light-position"}),
    member<&Window::hidden_title>({"hiddenTitle", "hidden-title"}),
    member<&Window::accept_first_mouse>({"acceptFirstMouse", "accept-first-mouse"}),
    member<&Window::tabbing_identifier>({"tabbingIdentifier", "tabbing-identifier"}),
    member<&Window::additional_browser_args>({"additionalBrowserArgs", "additional-browser-args"}),
    member<&Window::shadow>({"shadow"}),
    member<&Window::window_effects>({"windowEffects", "window-effects"}),
    member<&Window::incognito>({"incognito"}),
    member<&Window::parent>({"parent"}),
    member<&Window::proxy_url, &decode_optional_absolute_url>({"proxyUrl", "proxy-url"}),
    member<&Window::zoom_hotkeys_enabled>({"zoomHotkeysEnabled", "zoom-hotkeys-enabled"}),
    member<&Window::browser_extensions_enabled>(
        {"browserExtensionsEnabled", "browser-extensions-enabled"}),
    member<&Window::use_https_scheme>({"useHttpsScheme", "use-https-scheme"}),
    member<&Window::devtools>({"devtools"}),
    member<&Window::background_color>({"backgroundColor", "background-color"}),
    member<&Window::background_throttling>({"backgroundThrottling", "background-throttling"}),
    member<&Window::javascript_disabled>({"javascriptDisabled", "javascript-disabled"}),
    member<&Window::allow_link_preview>({"allowLinkPreview", "allow-link-preview"}),
    member<&Window::disable_input_accessory_view>({"disableInputAccessoryView",
                                                   "disable-input-accessory-view",
                                                   "disable_input_accessory_view"}),
};

// A parsed value keeps only the last of two equal keys, so repeats must be caught while parsing.
// Nesting is cut off there too, as for every value from a page: the reader and its messages walk
// the value recursively.
util::Result<json> parse_rejecting_repeated_keys(std::string_view text) {
  // One set of seen keys for each object that is open at this point of the text. Thus {"a": {"b":
  // 1}, "b": 2} passes: the inner "b" went into a set that was dropped at the inner closing brace.
  std::vector<std::set<std::string, std::less<>>> open_objects;
  std::optional<std::string> failure;
  const json::parser_callback_t check = [&](int depth, json::parse_event_t event, json& parsed) {
    // After a failure every value is discarded, so the rest of the text builds nothing.
    if (failure) return false;
    const bool opens =
        event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    // The outermost container has depth 0, so exactly util::kMaxJsonDepth levels are allowed and
    // the next opening bracket fails. Arrays count as levels but get no key set.
    if (opens && static_cast<size_t>(depth) >= util::kMaxJsonDepth) {
      failure = "invalid JSON: " + util::too_deep_json_message();
    } else if (event == json::parse_event_t::object_start) {
      open_objects.emplace_back();
    } else if (event == json::parse_event_t::object_end) {
      open_objects.pop_back();
    } else if (event == json::parse_event_t::key) {
      const std::string& key = parsed.get_ref<const std::string&>();
      if (!open_objects.back().insert(key).second) failure = "duplicate field `" + key + "`";
    }
    return !failure;
  };
  try {
    // Refusing a value does not make the parser throw; it goes on to the end of the text and
    // returns normally, so the noted failure has to be tested before the result is used. A syntax
    // error further on still throws, and its message then replaces the noted one.
    json parsed = json::parse(text, check);
    if (failure) return util::Error{*failure};
    return parsed;
  } catch (const json::exception& error) {
    // Syntax errors, and numbers beyond the range of a double, which the parser reports apart.
    return util::Error{std::string("invalid JSON: ") + error.what()};
  }
}

}  // namespace

util::Result<WindowConfig> read_parsed_window_config(const nlohmann::json& entry) {
  return read_record<WindowConfig>(entry, kWindowConfigFields, "a window entry object");
}

// Duplicates are caught in two stages: {"title": "A", "title": "B"} fails in the parse,
// {"minWidth": 1, "min-width": 2} in read_record.
util::Result<WindowConfig> read_window_config(std::string_view json_text) {
  const util::Result<json> parsed = parse_rejecting_repeated_keys(json_text);
  if (!parsed) return parsed.error();
  return read_parsed_window_config(parsed.value());
}

}  // namespace quarvex::app
