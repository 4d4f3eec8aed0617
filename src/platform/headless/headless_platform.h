#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quarvex::platform {

// An in-memory desktop for tests: windows are records, the event loop is a task queue. A test
// drives it by posting tasks and closing windows, and reads what the core asked of it.
class HeadlessPlatform : public Platform {
 public:
  struct Options {
    std::optional<std::string> start_error;
    std::optional<std::string> window_error;
  };

  struct CreatedWindow {
    std::string label;
    std::string title;
    double width = 0;
    double height = 0;
    size_t icon_bytes = 0;
  };

  explicit HeadlessPlatform(Options options = {});

  util::Status start() override;
  int run_event_loop(std::function<void()> on_ready) override;
  void quit(int exit_code) override;
  void post(std::function<void()> task) override;
  util::Result<std::unique_ptr<NativeWindow>> create_window(const WindowRequest& request,
                                                            WindowObserver& observer) override;

  // As if the user closed the window: it is destroyed on the loop thread.
  void close_window(const std::string& label);

  std::vector<CreatedWindow> created_windows() const;
  std::vector<std::string> live_windows() const;

 private:
  class Window;
  friend class Window;

  std::function<void()> next_task();
  void forget(const std::string& label);

  Options options_;
  mutable std::mutex mutex_;
  std::condition_variable tasks_changed_;
  std::deque<std::function<void()>> tasks_;
  std::optional<int> exit_code_;
  std::vector<CreatedWindow> created_;
  std::map<std::string, Window*> live_;
};

}  // namespace quarvex::platform
