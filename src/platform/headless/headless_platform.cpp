/*
 * Stands in for a desktop with a mutex-guarded task queue and a list of window records. Tasks come
 * in through post() and run either in run_event_loop(), which waits for more until quit() sets an
 * exit code, or in run_pending_tasks(), which stops at an empty queue. Each window shares its
 * record with the platform, so what happened to it can still be read after it is gone, while a
 * separate map by label finds the windows that are alive. The mutex is released before a task or a
 * window is called, so these may call back into the platform.
 */
#include "platform/headless/headless_platform.h"

#include "platform/headless/headless_webview.h"

namespace quarvex::platform::headless {

window::Monitor headless_monitor() {
  return window::Monitor{
      .name = "headless",
      .bounds = {{0, 0}, {1920, 1080}},
      .work_area = {{0, 0}, {1920, 1040}},
      .scale_factor = 1.0,
      .primary = true,
  };
}

HeadlessPlatform::HeadlessPlatform(Options options) : options_(std::move(options)) {}

util::Status HeadlessPlatform::start() {
  if (options_.start_error) return util::Error{*options_.start_error};
  return util::success();
}

int HeadlessPlatform::run_event_loop(std::function<void()> on_ready) {
  // Runs before the first task: whatever it posts waits in the queue until it returns.
  on_ready();
  while (std::function<void()> task = next_task()) task();
  std::lock_guard lock(mutex_);
  return *exit_code_;
}

std::function<void()> HeadlessPlatform::next_task() {
  std::unique_lock lock(mutex_);
  // The condition is tested before sleeping, so a quit() or post() made earlier, even from
  // on_ready, is not missed.
  tasks_changed_.wait(lock, [&] { return exit_code_ || !tasks_.empty(); });
  // The exit code goes before the queue, so tasks still waiting at quit() are left unrun.
  if (exit_code_) return nullptr;
  std::function<void()> task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

// Unlike next_task(), it neither waits nor looks at the exit code, so queued tasks can still be
// run after quit().
std::function<void()> HeadlessPlatform::pending_task() {
  std::lock_guard lock(mutex_);
  if (tasks_.empty()) return nullptr;
  std::function<void()> task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

void HeadlessPlatform::run_pending_tasks() {
  while (std::function<void()> task = pending_task()) task();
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

util::Result<std::unique_ptr<port::NativeWindow>> HeadlessPlatform::create_window(
    const port::WindowRequest& request, port::WindowObserver& observer) {
  // A configured failure returns before anything is recorded, so created_ lists only windows that
  // were made.
  if (options_.window_error) return util::Error{*options_.window_error};
  auto record = std::make_shared<WindowRecord>();
  record->plan = request.plan;
  auto window = std::make_unique<HeadlessWindow>(*this, record, observer);
  std::lock_guard lock(mutex_);
  created_.push_back(std::move(record));
  // The caller owns the window and this pointer only borrows it, until forget() erases the entry.
  // A second window with the same label takes the entry over.
  live_[window->label()] = window.get();
  return std::unique_ptr<port::NativeWindow>(std::move(window));
}

window::EnginePresence HeadlessPlatform::web_engine_presence() {
  ++engine_checks_;
  return options_.engine_presence;
}

std::optional<std::filesystem::path> HeadlessPlatform::known_folder(port::KnownFolder folder) {
  const auto found = options_.folders.find(folder);
  if (found == options_.folders.end()) return std::nullopt;
  return found->second;
}

void HeadlessPlatform::show_message_dialog(const window::MessageDialog& dialog) {
  dialogs_.push_back(dialog);
}

util::Result<std::unique_ptr<port::NativeWebView>> HeadlessPlatform::create_webview(
    port::NativeWindow& window, const port::WebViewRequest& request,
    port::WebViewObserver& observer) {
  if (options_.webview_error) return util::Error{*options_.webview_error};
  // Every window of this desktop is one of its own.
  auto& host = static_cast<HeadlessWindow&>(window);
  // Must come before the web view is built, since its constructor already hands out the address of
  // this record.
  host.record_->webview.emplace().environment = request.environment;
  host.log("webview created");
  return std::unique_ptr<port::NativeWebView>(std::make_unique<HeadlessWebView>(
      host, observer, options_.missing_settings, request.attach_bridge));
}

void HeadlessPlatform::close_window(const std::string& label) {
  // The label is looked up when the task runs, on the loop's thread, so a window that has gone by
  // then is passed over.
  post([this, label] {
    if (HeadlessWindow* live = window(label)) live->request_close();
  });
}

void HeadlessPlatform::change_appearance(const window::SystemAppearance& appearance) {
  // Set first, so that a window asking for system_appearance() during the change gets the new one.
  options_.appearance = appearance;
  for (const std::string& label : live_windows()) {
    // Looked up again for each label, since handling the change in one window may have removed
    // another.
    if (HeadlessWindow* live = window(label)) live->change_settings();
  }
}

HeadlessWindow* HeadlessPlatform::window(const std::string& label) {
  std::lock_guard lock(mutex_);
  const auto found = live_.find(label);
  return found == live_.end() ? nullptr : found->second;
}

void HeadlessPlatform::forget(const std::string& label) {
  std::lock_guard lock(mutex_);
  live_.erase(label);
}

std::vector<std::string> HeadlessPlatform::live_windows() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> labels;
  // The map sorts by label, so this is not the order of creation.
  for (const auto& [label, window] : live_) labels.push_back(label);
  return labels;
}

std::vector<WindowRecord> HeadlessPlatform::created_windows() const {
  std::lock_guard lock(mutex_);
  std::vector<WindowRecord> records;
  for (const auto& record : created_) records.push_back(*record);
  return records;
}

// Needs at least one window made. Records are never taken out of created_, so the reference holds
// as long as the platform does.
const WindowRecord& HeadlessPlatform::latest_window() const {
  std::lock_guard lock(mutex_);
  return *created_.back();
}

}  // namespace quarvex::platform::headless
