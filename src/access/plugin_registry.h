#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "access/invoke_request_fwd.h"
#include "access/permission_entry.h"
#include "util/result.h"

namespace quarvex::access {

// A command namespace reached by "plugin:<name>|<command>" keys.
class Plugin {
 public:
  virtual ~Plugin() = default;

  // `request.command` holds the command name alone; `access` lists the entries that permitted
  // the call (none for exempt commands). Returns false, leaving the request untouched, when the
  // plugin has no such command; otherwise answers through `request.reply`, now or later.
  virtual bool handle(InvokeRequest& request, const AccessResult& access) = 0;
};

enum class DispatchOutcome { kHandled, kNotHandled, kNoSuchPlugin };

// The plugins by name, shared by every web view.
class PluginRegistry {
 public:
  // Fails when the name is taken.
  util::Status add(std::string name, std::unique_ptr<Plugin> plugin);

  // The plugin receives the request under the registry's lock, so it must not call back into the
  // registry.
  DispatchOutcome dispatch(std::string_view name, InvokeRequest& request,
                           const AccessResult& access);

 private:
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Plugin>, std::less<>> plugins_;
};

}  // namespace quarvex::access
