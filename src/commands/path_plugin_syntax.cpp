/*
 * Takes path texts apart and puts them back together by the rules of one desktop, chosen by
 * `windows_`. `split` cuts a text into the root measured by `root_length` and its non-empty
 * segments, the callers drop or resolve segments, and `assemble` writes the rest with that
 * desktop's separator. The segments are views into the caller's text, which must outlive them; the
 * returned strings own their characters. `join` and `resolve` first build one text and leave the
 * cleaning to `normalize`.
 */
#include "commands/path_plugin_syntax.h"

#include <algorithm>
#include <cctype>

namespace quarvex::commands {

size_t PathSyntax::root_length(std::string_view path) const {
  if (!windows_) return !path.empty() && path[0] == '/' ? 1 : 0;
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    // "\\server\share\": the root runs to the separator after the share name.
    size_t end = 2;
    // For "\\srv\share\a" the first pass stops at index 5 and steps to 6, the second stops at 11
    // and steps to 12, so the root is 12 characters long. "\\srv" alone is root as a whole.
    for (int names = 0; names < 2 && end < path.size(); ++names) {
      while (end < path.size() && !is_separator(path[end])) ++end;
      if (end < path.size()) ++end;
    }
    return end;
  }
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    return path.size() >= 3 && is_separator(path[2]) ? 3 : 2;
  }
  return !path.empty() && is_separator(path[0]) ? 1 : 0;
}

PathSyntax::Parts PathSyntax::split(std::string_view path) const {
  const size_t root_end = root_length(path);
  Parts parts;
  parts.root = std::string(path.substr(0, root_end));
  if (windows_) std::replace(parts.root.begin(), parts.root.end(), '/', '\\');
  size_t start = root_end;
  while (start < path.size()) {
    // Without a further separator the npos is cut down to the text's size, and `start` then lands
    // past the end and stops the loop.
    const size_t end = std::min(next_separator(path, start), path.size());
    if (end > start) parts.segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string PathSyntax::assemble(const std::string& root,
                                 std::span<const std::string_view> segments) const {
  std::string path = root;
  for (size_t index = 0; index < segments.size(); ++index) {
    // The root brings its own separator where it has one; "C:" followed by "a" has to stay "C:a",
    // because "C:\a" is another place.
    if (index > 0) path += separator();
    path += segments[index];
  }
  return path.empty() ? "." : path;
}

// A share root is absolute with or without its closing separator.
bool PathSyntax::is_absolute(std::string_view path) const {
  const size_t root = root_length(path);
  // `path[1]` is read only when the root does not end in a separator, which takes two characters
  // or more: "C:" fails on its colon, "\\srv\share" passes on its second backslash.
  return root > 0 && (is_separator(path[root - 1]) || is_separator(path[1]));
}

std::string PathSyntax::normalize(std::string_view path) const {
  const Parts parts = split(path);
  std::vector<std::string_view> kept;
  for (std::string_view segment : parts.segments) {
    if (segment == ".") continue;
    if (segment != "..") {
      kept.push_back(segment);
    } else if (!kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (!is_absolute(path)) {
      kept.push_back(segment);
    }
  }
  return assemble(parts.root, kept);
}

std::string PathSyntax::join(std::span<const std::string> paths) const {
  std::string joined;
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    if (!joined.empty()) joined += separator();
    joined += path;
  }
  return normalize(joined);
}

std::string PathSyntax::resolve(std::string_view base, std::span<const std::string> paths) const {
  std::string resolved(base);
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    // From base "/a", the paths "b", "/c", "d" give "/c/d".
    resolved = is_absolute(path) ? path : resolved + separator() + path;
  }
  return normalize(resolved);
}

std::string PathSyntax::dirname(std::string_view path) const {
  Parts parts = split(path);
  if (!parts.segments.empty()) parts.segments.pop_back();
  return assemble(parts.root, parts.segments);
}

std::string PathSyntax::basename(std::string_view path, std::string_view suffix) const {
  const Parts parts = split(path);
  if (parts.segments.empty()) return "";
  std::string_view name = parts.segments.back();
  if (!suffix.empty() && name.size() > suffix.size() && name.ends_with(suffix)) {
    name.remove_suffix(suffix.size());
  }
  return std::string(name);
}

std::string PathSyntax::extname(std::string_view path) const {
  const std::string name = basename(path);
  const size_t dot = name.rfind('.');
  // ".profile" has no extension, "a.tar.gz" has ".gz".
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot);
}

}  // namespace quarvex::commands
