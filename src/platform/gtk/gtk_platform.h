#pragma once

#include <exception>
#include <optional>

#include "platform/platform.h"

namespace quarvex::platform {

// The Linux desktop: GTK 3 windows, each filled by a WebKitGTK web view.
class GtkPlatform : public Platform {
 public:
  util::Status start() override;
  int run_event_loop(std::function<void()> on_ready) override;
  void quit(int exit_code) override;
  void post(std::function<void()> task) override;
  util::Result<std::unique_ptr<NativeWindow>> create_window(const WindowRequest& request,
                                                            WindowObserver& observer) override;

  // Runs a core callback from a GTK signal: a fatal error may not cross C frames, so it is kept
  // and the loop stopped; run_event_loop() rethrows it.
  void guard(const std::function<void()>& callback);

 private:
  int exit_code_ = 0;
  std::exception_ptr failure_;
};

}  // namespace quarvex::platform
