/*
 * Splits version text into three numbers and two optional suffixes, and joins them again. Parsing
 * works on views that narrow step by step: the suffixes are cut off the end and checked first,
 * then the numbers are taken from the front, and the first failure returns an error quoting the
 * text at fault. The suffixes are copied into the result only once everything has passed.
 */
#include "util/semver.h"

#include <charconv>
#include <optional>

namespace quarvex::util {
namespace {

Result<uint64_t> parse_number(std::string_view text, std::string_view what) {
  uint64_t number = 0;
  const char* end = text.data() + text.size();
  auto [stop, failure] = std::from_chars(text.data(), end, number);
  // Refuses the empty piece in `1..3`, signs, trailing characters and values beyond 64 bits.
  if (text.empty() || failure != std::errc() || stop != end) {
    return Error{"invalid " + std::string(what) + " number \"" + std::string(text) + "\""};
  }
  if (text.size() > 1 && text.front() == '0') {
    return Error{"leading zero in " + std::string(what) + " number \"" + std::string(text) + "\""};
  }
  return number;
}

bool is_identifier_text(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                   c == '-' || c == '.';
    if (!allowed) return false;
  }
  // Dots separate parts, so none may be empty: `.a`, `a.` and `a..b` fail.
  return text.front() != '.' && text.back() != '.' && text.find("..") == std::string_view::npos;
}

// Cuts `text` at the first `separator`, returning what followed it; nullopt when it is absent.
std::optional<std::string_view> cut_suffix(std::string_view& text, char separator) {
  size_t at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view suffix = text.substr(at + 1);
  text = text.substr(0, at);
  return suffix;
}

}  // namespace

std::string SemanticVersion::to_string() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) text += "-" + pre_release;
  if (!build_metadata.empty()) text += "+" + build_metadata;
  return text;
}

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  std::string_view core = text;
  // The build part goes first because it may hold hyphens itself: `1.2.3+a-b` has no pre-release.
  // `1.2.3-rc.1+5` splits into 5, then rc.1, then 1.2.3.
  std::optional<std::string_view> build = cut_suffix(core, '+');
  std::optional<std::string_view> pre = cut_suffix(core, '-');
  if ((build && !is_identifier_text(*build)) || (pre && !is_identifier_text(*pre))) {
    return Error{"invalid pre-release or build part in version \"" + std::string(text) + "\""};
  }

  SemanticVersion version;
  uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  const char* names[] = {"major", "minor", "patch"};
  for (int index = 0; index < 3; ++index) {
    size_t dot = core.find('.');
    bool last = index == 2;
    if (last != (dot == std::string_view::npos)) {
      return Error{"version \"" + std::string(text) + "\" is not MAJOR.MINOR.PATCH"};
    }
    auto number = parse_number(core.substr(0, dot), names[index]);
    if (!number) return number.error();
    *fields[index] = number.value();
    core = last ? std::string_view() : core.substr(dot + 1);
  }
  version.pre_release = std::string(pre.value_or(""));
  version.build_metadata = std::string(build.value_or(""));
  return version;
}

}  // namespace quarvex::util
