#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/default_window_icon.h"
#include "app/window_config.h"
#include "util/result.h"

namespace quarvex::platform {

// What the runtime hears from a native window. Called on the event-loop thread.
class WindowObserver {
 public:
  virtual ~WindowObserver() = default;
  // The native window is gone; its handle must not be used any more.
  virtual void on_window_destroyed(const std::string& label) = 0;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual const std::string& label() const = 0;
  // Destroys the native window; the observer hears of it.
  virtual void destroy() = 0;
};

struct WindowRequest {
  const app::WindowConfig& config;
  app::Image icon;
};

// The few services the core needs from a desktop (or from the in-memory test layer).
//
// Callbacks from the core may throw util::FatalError. A layer whose event loop calls them from
// C code must catch it at that boundary, stop the loop and rethrow it from run_event_loop().
class Platform {
 public:
  virtual ~Platform() = default;

  // Prepares the event loop; fails when the desktop cannot be reached.
  virtual util::Status start() = 0;

  // Runs `on_ready` on the loop's first turn, then dispatches until quit(); returns its code.
  virtual int run_event_loop(std::function<void()> on_ready) = 0;
  virtual void quit(int exit_code) = 0;

  // Runs `task` on the event-loop thread; callable from any thread.
  virtual void post(std::function<void()> task) = 0;

  virtual util::Result<std::unique_ptr<NativeWindow>> create_window(const WindowRequest& request,
                                                                    WindowObserver& observer) = 0;
};

}  // namespace quarvex::platform
