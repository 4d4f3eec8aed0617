#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "access/origin.h"
#include "util/glob.h"
#include "util/url_pattern.h"

namespace quarvex::access {

struct LocalContext {};

struct RemoteContext {
  util::UrlPattern urls;
};

// Which page origins an entry applies to.
using ExecutionContext = std::variant<LocalContext, RemoteContext>;

// One grant of a command: to which origins, windows and web views, under which scope.
struct ResolvedEntry {
  ExecutionContext context;
  std::vector<util::Glob> windows{};
  std::vector<util::Glob> webviews{};
  std::optional<uint64_t> scope_id{};

  // Local entries serve local origins only; remote entries serve remote origins whose URL their
  // pattern accepts.
  bool matches_origin(const Origin& origin) const;
  // A web view pattern that matches decides; the window patterns are consulted only otherwise.
  bool matches_labels(std::string_view webview_label, std::string_view window_label) const;
};

// The entries that permit a request, in table order; empty when nothing permits it.
using AccessResult = std::vector<ResolvedEntry>;

}  // namespace quarvex::access
