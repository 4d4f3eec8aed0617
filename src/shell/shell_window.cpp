/*
 * Opens one application window and the web view inside it, and keeps the state that later changes
 * are judged against. open makes the native window first, then the web view, which needs it as its
 * host; a failure in either destroys what was built. Fullscreen switching saves the earlier
 * placement and restores it on the way back. Events leave through the context's callback, and work
 * that must wait is posted to the platform behind a check that the window still exists.
 */
#include "shell/shell_window.h"

#include "window/engine_environment.h"
#include "window/missing_runtime_dialog.h"
#include "window/page_address.h"
#include "window/placement.h"
#include "window/webview_settings.h"
#include "window/window_plan.h"

namespace quarvex::shell {
namespace {

// Fullscreen is deliberately not copied from the configuration: set_fullscreen returns early when
// the state already matches, so presetting it would skip the real switch.
window::WindowState initial_state(const app::WindowConfig& config, app::Theme theme) {
  window::WindowState state;
  state.title = config.title;
  state.theme = theme;
  state.decorated = config.decorations;
  state.resizable = config.resizable;
  state.maximizable = config.maximizable;
  state.minimizable = config.minimizable;
  state.closable = config.closable;
  state.always_on_top = config.always_on_top;
  return state;
}

}  // namespace

// Success does not promise a web view: a window closed during creation is returned as well, so
// callers have to ask destroyed() before using it.
util::Result<std::unique_ptr<ShellWindow>> ShellWindow::open(const app::WindowConfig& config,
                                                             const ShellWindowContext& context) {
  std::unique_ptr<ShellWindow> window(new ShellWindow(config, context));
  if (util::Status created = window->create_native_window(); !created) return created.error();
  if (util::Status created = window->create_webview(); !created) return created.error();
  return window;
}

ShellWindow::ShellWindow(const app::WindowConfig& config, const ShellWindowContext& context)
    : config_(config),
      context_(context),
      theme_(config.theme, context.platform.system_appearance()),
      state_(initial_state(config, theme_.current())),
      file_drop_([this](window::DragDropEvent event) {
        // Drops are raised from a posted task, not inside the drop callback, and are discarded if
        // the window has gone by then.
        post([event = std::move(event)](ShellWindow& window) { window.raise(event); });
      }) {}

// The web view goes first: it lives inside the window.
ShellWindow::~ShellWindow() {
  webview_.reset();
  native_.reset();
}

util::Status ShellWindow::create_native_window() {
  port::Platform& platform = context_.platform;
  const window::WindowPlan plan =
      window::plan_window(config_, platform.monitors(), platform.frame_insets());
  auto native = platform.create_window({config_, plan}, *this);
  if (!native) return native.error();
  native_ = std::move(native).value();
  // Read before any fullscreen switch, because set_fullscreen saves these bounds as the placement
  // to return to.
  state_.bounds = native_->bounds();
  state_.scale_factor = native_->scale_factor();

  native_->set_theme(theme_.current(), false);
  if (config_.transparent) native_->make_transparent();
  native_->set_small_icon(context_.icon);
  // Fullscreen takes precedence: with both flags configured, the maximize call below is not made.
  if (config_.fullscreen) {
    set_fullscreen(true);
  } else {
    // The monitor the window landed on may scale differently from the one it was planned for.
    native_->set_client_size(
        window::to_physical(plan.placement.client_size, native_->scale_factor()));
    if (config_.maximized) native_->set_maximized(true);
  }
  if (config_.content_protected) native_->protect_content();
  if (config_.visible) {
    native_->show(config_.focus);
    state_.visible = true;
  }
  return util::success();
}

util::Status ShellWindow::create_webview() {
  port::Platform& platform = context_.platform;
  // Every presence other than kInstalled ends here, with a dialog for the user and an error for
  // the caller.
  if (context_.engine_presence != window::EnginePresence::kInstalled) {
    const window::EngineAbsence absence = window::engine_absence(context_.engine_presence);
    platform.show_message_dialog(absence.dialog);
    return util::Error{std::string(absence.error)};
  }
  auto environment = window::engine_environment(
      config_, context_.identifier, platform.known_folder(port::KnownFolder::kLocalData),
      platform.user_language());
  if (!environment) return environment.error();
  auto webview = platform.create_webview(
      *native_, {config_.label, environment.value(), bridge_attacher(), context_.assets}, *this);
  // The loop dispatches while the engine starts, so the user may have closed the window by now.
  if (destroyed_) return util::success();
  // Checked only after destroyed_, so a creation that failed because the window was closed does
  // not count as an error.
  if (!webview) return webview.error();
  webview_ = std::move(webview).value();

  // Settings and page handlers go in before navigate, so that they are in place for the first
  // page.
  if (util::Status applied = apply_settings(); !applied) return applied;
  if (auto installed = webview_->install_handlers(port::HandlerGroup::kPageActions); !installed) {
    return installed;
  }
  if (util::Status navigated = webview_->navigate(
          window::page_address(config_.url, bridge::forms_of(platform.page_platform()).address_form,
                               config_.use_https_scheme));
      !navigated) {
    return navigated;
  }
  if (config_.visible) {
    if (util::Status shown = webview_->show(); !shown) return shown;
  }
  if (config_.focus) webview_->focus();
  if (config_.drag_drop_enabled) {
    if (util::Status taken = webview_->take_over_file_drops(); !taken) return taken;
  }
  // resize_webview ignores calls made while webview_ is still empty, so the current inner size is
  // applied here once.
  resize_webview(state_.bounds.inner.size);
  return webview_->install_handlers(port::HandlerGroup::kWindowFollowers);
}

port::BridgeAttacher ShellWindow::bridge_attacher() const {
  // Without a page bridge the attacher is an empty function, so there is nothing to call.
  if (context_.page_bridge == nullptr) return {};
  // Captures the bridge pointer and the flag but not this; the bridge, not the window, must
  // outlive the attacher.
  return [bridge = context_.page_bridge,
          https = config_.use_https_scheme](std::shared_ptr<bridge::WebViewTarget> webview) {
    return bridge->attach(std::move(webview), https);
  };
}

util::Status ShellWindow::apply_settings() {
  const bool transparency = context_.platform.supports_transparent_web_views();
  for (const window::WebViewSetting& setting :
       window::webview_settings(config_, theme_.current(), transparency)) {
    // One refused setting stops the rest and makes open fail.
    if (util::Status applied = webview_->apply(setting); !applied) return applied;
  }
  return util::success();
}

void ShellWindow::toggle_maximize() {
  // A window that is not resizable ignores the toggle in both directions.
  if (state_.resizable) native_->set_maximized(!state_.maximized);
}

void ShellWindow::start_dragging() { native_->start_dragging(); }

// Leaving fullscreen puts the window back where it stood, maximized or at its old place and size.
void ShellWindow::set_fullscreen(bool fullscreen) {
  // A repeated request to enter would otherwise overwrite the saved placement with the fullscreen
  // one.
  if (fullscreen == state_.fullscreen) return;
  if (fullscreen) {
    // Pairs the outer position with the inner size, matching the two setters used on return: a
    // window at 100,80 with an 800x600 client area gets back exactly those values.
    before_fullscreen_ =
        SavedPlacement{state_.maximized, state_.bounds.outer.position, state_.bounds.inner.size};
  }
  state_.fullscreen = fullscreen;
  native_->set_fullscreen(fullscreen);
  if (fullscreen || !before_fullscreen_) return;
  // Copied and cleared before the native calls, so the next switch to fullscreen starts with a
  // fresh record.
  const SavedPlacement before = *before_fullscreen_;
  before_fullscreen_.reset();
  if (before.maximized) {
    native_->set_maximized(true);
    return;
  }
  native_->set_outer_position(before.position);
  native_->set_client_size(before.client_size);
}

void ShellWindow::resize_webview(window::PhysicalSize size) {
  if (!webview_) return;
  webview_->set_bounds(size);
  state_.webview_size = size;
}

void ShellWindow::raise(window::WindowEventKind kind) {
  window::WindowEvent event{config_.label, std::move(kind)};
  context_.on_event(event);
}

void ShellWindow::post(std::function<void(ShellWindow&)> action) {
  // The task holds only a weak reference to alive_, so it does not prolong the window's life. Once
  // the window is destroyed the lock fails and the captured this is never touched.
  context_.platform.post([alive = std::weak_ptr<bool>(alive_), this, action = std::move(action)] {
    if (alive.lock()) action(*this);
  });
}

}  // namespace quarvex::shell
