#include "platform/headless/headless_platform.h"

namespace quarvex::platform {

class HeadlessPlatform::Window : public NativeWindow {
 public:
  Window(HeadlessPlatform& platform, std::string label, WindowObserver& observer)
      : platform_(platform), label_(std::move(label)), observer_(observer) {}

  const std::string& label() const override { return label_; }

  void destroy() override {
    // The observer may delete this window, so nothing of it is touched after the call.
    std::string label = label_;
    WindowObserver& observer = observer_;
    platform_.forget(label);
    observer.on_window_destroyed(label);
  }

 private:
  HeadlessPlatform& platform_;
  std::string label_;
  WindowObserver& observer_;
};

HeadlessPlatform::HeadlessPlatform(Options options) : options_(std::move(options)) {}

util::Status HeadlessPlatform::start() {
  if (options_.start_error) return util::Error{*options_.start_error};
  return util::success();
}

int HeadlessPlatform::run_event_loop(std::function<void()> on_ready) {
  on_ready();
  while (std::function<void()> task = next_task()) task();
  std::lock_guard lock(mutex_);
  return *exit_code_;
}

std::function<void()> HeadlessPlatform::next_task() {
  std::unique_lock lock(mutex_);
  tasks_changed_.wait(lock, [&] { return exit_code_ || !tasks_.empty(); });
  if (exit_code_) return nullptr;
  std::function<void()> task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

void HeadlessPlatform::quit(int exit_code) {
  std::lock_guard lock(mutex_);
  exit_code_ = exit_code;
  tasks_changed_.notify_all();
}

void HeadlessPlatform::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  tasks_changed_.notify_all();
}

util::Result<std::unique_ptr<NativeWindow>> HeadlessPlatform::create_window(
    const WindowRequest& request, WindowObserver& observer) {
  if (options_.window_error) return util::Error{*options_.window_error};
  const app::WindowConfig& config = request.config;
  auto window = std::make_unique<Window>(*this, config.label, observer);
  std::lock_guard lock(mutex_);
  created_.push_back(
      {config.label, config.title, config.width, config.height, request.icon.rgba.size()});
  live_[config.label] = window.get();
  return std::unique_ptr<NativeWindow>(std::move(window));
}

void HeadlessPlatform::close_window(const std::string& label) {
  post([this, label] {
    Window* window = nullptr;
    {
      std::lock_guard lock(mutex_);
      auto found = live_.find(label);
      if (found != live_.end()) window = found->second;
    }
    if (window != nullptr) window->destroy();
  });
}

void HeadlessPlatform::forget(const std::string& label) {
  std::lock_guard lock(mutex_);
  live_.erase(label);
}

std::vector<HeadlessPlatform::CreatedWindow> HeadlessPlatform::created_windows() const {
  std::lock_guard lock(mutex_);
  return created_;
}

std::vector<std::string> HeadlessPlatform::live_windows() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> labels;
  for (const auto& [label, window] : live_) labels.push_back(label);
  return labels;
}

}  // namespace quarvex::platform
