#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/page_platform.h"

namespace quarvex::commands {

// Path texts as one desktop writes them. POSIX separates with "/" and roots at "/". Windows
// accepts "\" and "/" alike, writes "\", and roots at "\", "C:\", "C:" (the drive's current
// folder) or "\\server\share\". Nothing here touches the file system.
class PathSyntax {
 public:
  explicit PathSyntax(bridge::PagePlatform platform)
      : windows_(platform == bridge::PagePlatform::kWindows) {}

  bool is_absolute(std::string_view path) const;
  // Drops empty and "." segments and resolves ".." against the segment before it; ".." above an
  // absolute root is dropped, above anything else kept. An empty result is ".".
  std::string normalize(std::string_view path) const;
  std::string join(std::span<const std::string> paths) const;
  // Each absolute path starts afresh; a still relative result is taken from `base`.
  std::string resolve(std::string_view base, std::span<const std::string> paths) const;
  // The path without its last segment: the root for a root, "." for a lone segment.
  std::string dirname(std::string_view path) const;
  // The last segment, without `suffix` when it ends with it and is more than it.
  std::string basename(std::string_view path, std::string_view suffix = {}) const;
  // From the last "." of the last segment on, dot included; empty when the segment has no "."
  // after its first character.
  std::string extname(std::string_view path) const;

 private:
  struct Parts {
    std::string root;
    std::vector<std::string_view> segments;
  };

  bool is_separator(char c) const { return c == '/' || (windows_ && c == '\\'); }
  char separator() const { return windows_ ? '\\' : '/'; }
  // npos when there is none; a search of one character takes the library's fast path.
  size_t next_separator(std::string_view path, size_t from) const {
    return windows_ ? path.find_first_of("/\\", from) : path.find('/', from);
  }
  size_t root_length(std::string_view path) const;
  Parts split(std::string_view path) const;
  std::string assemble(const std::string& root, std::span<const std::string_view> segments) const;

  bool windows_;
};

}  // namespace quarvex::commands
