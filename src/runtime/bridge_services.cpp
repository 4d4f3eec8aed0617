/*
 * Assembles the bridge parts that the web views share and hands them out as a page bridge. build
 * constructs the parts first and then fills the plugin registry, so a failed registration discards
 * the whole set. Requests from pages and direct calls to decide end in the same access decision.
 */
#include "runtime/bridge_services.h"

#include "access/invoke_request.h"
#include "commands/plugin_registration.h"

namespace quarvex::runtime {

util::Result<std::unique_ptr<BridgeServices>> BridgeServices::build(
    const access::AppContext& context, const access::InvokeKey& invoke_key,
    bridge::PagePlatform platform, access::AppCommandHandler app_commands,
    std::ostream& diagnostics) {
  std::unique_ptr<BridgeServices> services(
      new BridgeServices(context, invoke_key, platform, std::move(app_commands), diagnostics));
  util::Status registered = commands::register_standard_plugins(
      services->plugins_, context, services->channel_data_, services->events_);
  if (!registered) return registered.error();
  return services;
}

// Members are initialised in declaration order, so the protocols, origins, permissions and plugins
// exist before they are passed on. Moving a field in the class could hand over an object not yet
// constructed.
BridgeServices::BridgeServices(const access::AppContext& context,
                               const access::InvokeKey& invoke_key, bridge::PagePlatform platform,
                               access::AppCommandHandler app_commands, std::ostream& diagnostics)
    : origins_(bridge::forms_of(platform).address_form,
               access::frontend_dist_address(context.config.build), protocols_),
      permissions_(context.permissions),
      decision_(invoke_key, origins_, permissions_, plugins_, std::move(app_commands), diagnostics),
      page_scripts_(invoke_key,
                    {.platform = platform,
                     .freeze_prototype = context.config.app.security.freeze_prototype}) {}

void BridgeServices::decide(access::InvokeRequest request) const {
  decision_.decide(std::move(request));
}

bridge::PageBridge BridgeServices::page_bridge(bridge::PostToMainThread post) {
  // The request callback captures this, so these services must outlive the page bridge returned
  // here.
  return bridge::PageBridge(
      page_scripts_, channel_data_, decision_.key_gate(),
      [this](access::InvokeRequest request) { decision_.decide(std::move(request)); },
      std::move(post), events_);
}

}  // namespace quarvex::runtime
