#pragma once

#include <functional>
#include <iostream>
#include <string>

#include "access/invoke_key.h"
#include "access/invoke_key_gate.h"
#include "access/invoke_request_fwd.h"
#include "access/origin.h"
#include "access/permission_authority.h"
#include "access/plugin_registry.h"

namespace quarvex::access {

// Handles commands whose key does not begin with "plugin:"; returns false for a command it does
// not have, leaving the request untouched.
using AppCommandHandler = std::function<bool(InvokeRequest&)>;

// Decides every command request of a page before native code runs for it: the request is
// dispatched to its command, refused with a text value, or, with a wrong invoke key, dropped
// without any reply.
class AccessDecision {
 public:
  // Without an application command handler no application command exists.
  AccessDecision(const InvokeKey& invoke_key, const OriginClassifier& origins,
                 const PermissionAuthority& permissions, PluginRegistry& plugins,
                 AppCommandHandler app_commands = {}, std::ostream& diagnostics = std::cerr)
      : key_gate_(invoke_key, diagnostics),
        origins_(origins),
        permissions_(permissions),
        plugins_(plugins),
        app_commands_(std::move(app_commands)) {}

  void decide(InvokeRequest request) const;

  // The bridge holds calls to it before it reads their bodies; the decision checks them again.
  const InvokeKeyGate& key_gate() const { return key_gate_; }

 private:
  void dispatch_plugin_command(InvokeRequest& request, const AccessResult& access) const;
  void dispatch_app_command(InvokeRequest& request) const;

  const InvokeKeyGate key_gate_;
  const OriginClassifier& origins_;
  const PermissionAuthority& permissions_;
  PluginRegistry& plugins_;
  AppCommandHandler app_commands_;
};

}  // namespace quarvex::access
