/*
 * Keeps plugins by name and passes requests to them, with one mutex covering both registration and
 * dispatch.
 */
#include "access/plugin_registry.h"

namespace quarvex::access {

util::Status PluginRegistry::add(std::string name, std::unique_ptr<Plugin> plugin) {
  std::lock_guard lock(mutex_);
  // Tested before the moves below, as the error text still needs `name`; a rejected plugin is
  // destroyed with the argument.
  if (plugins_.contains(name)) return util::Error{"plugin " + name + " is registered already"};
  plugins_.emplace(std::move(name), std::move(plugin));
  return util::success();
}

DispatchOutcome PluginRegistry::dispatch(std::string_view name, InvokeRequest& request,
                                         const AccessResult& access) {
  std::lock_guard lock(mutex_);
  const auto found = plugins_.find(name);
  if (found == plugins_.end()) return DispatchOutcome::kNoSuchPlugin;
  // The lock is held throughout `handle`, so a slow plugin delays calls to the others too.
  return found->second->handle(request, access) ? DispatchOutcome::kHandled
                                                : DispatchOutcome::kNotHandled;
}

}  // namespace quarvex::access
