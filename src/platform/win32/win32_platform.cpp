#include "platform/win32/win32_platform.h"

#include <ole2.h>

#include "platform/win32/appearance.h"
#include "platform/win32/dpi_awareness.h"
#include "platform/win32/engine_presence.h"
#include "platform/win32/known_folders.h"
#include "platform/win32/message_dialog.h"
#include "platform/win32/monitors.h"
#include "platform/win32/webview2_loader.h"
#include "platform/win32/win32_native_window.h"

namespace quarvex::platform::win32 {
namespace {

constexpr uint32_t kWindows8Build = 9200;

}  // namespace

Win32Platform::Win32Platform(std::unique_ptr<WebViewEngine> engine) : engine_(std::move(engine)) {}

// The loop's queued tasks may hold the engine's objects (deferrals, requests, the environment),
// and the engine adapter may hold more: each is released while COM still serves this thread.
Win32Platform::~Win32Platform() {
  loop_.reset();
  engine_.reset();
  if (ole_initialized_) OleUninitialize();
  if (com_initialized_) CoUninitialize();
}

// DPI awareness is declared before the first window of the process, the loop's own included.
// The engine's objects live in this thread's single-threaded apartment, initialised once and
// uninitialised with the platform. OLE serves only file drops: without it the windows take none,
// and nothing else is lost.
util::Status Win32Platform::start() {
  declare_dpi_awareness();
  loop_.emplace();
  if (!loop_->ready()) return util::Error{"failed to create the event loop's message window"};
  com_initialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  ole_initialized_ = SUCCEEDED(OleInitialize(nullptr));
  return util::success();
}

int Win32Platform::run_event_loop(std::function<void()> on_ready) {
  post(std::move(on_ready));
  return loop_->run();
}

void Win32Platform::quit(int exit_code) { loop_->quit(exit_code); }

void Win32Platform::post(std::function<void()> task) { loop_->post(std::move(task)); }

std::vector<window::Monitor> Win32Platform::monitors() { return display_monitors(); }

std::optional<window::PhysicalPoint> Win32Platform::cursor_position() {
  POINT point{};
  if (!GetCursorPos(&point)) return std::nullopt;
  return window::PhysicalPoint{static_cast<double>(point.x), static_cast<double>(point.y)};
}

window::FrameInsets Win32Platform::frame_insets() {
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  return {static_cast<uint32_t>(-frame.left), static_cast<uint32_t>(-frame.top),
          static_cast<uint32_t>(frame.right), static_cast<uint32_t>(frame.bottom)};
}

window::SystemAppearance Win32Platform::system_appearance() { return win32::system_appearance(); }

util::Result<std::unique_ptr<port::NativeWindow>> Win32Platform::create_window(
    const port::WindowRequest& request, port::WindowObserver& observer) {
  auto window = Win32NativeWindow::create(request, observer, *loop_);
  if (!window) return window.error();
  return std::unique_ptr<port::NativeWindow>(std::move(window).value());
}

// The loader ships beside the executable: without it the runtime may well be installed, and the
// user is told to repair the program instead.
window::EnginePresence Win32Platform::web_engine_presence() {
  if (webview2_loader() == nullptr) return window::EnginePresence::kInstallationDamaged;
  return available_runtime_version() ? window::EnginePresence::kInstalled
                                     : window::EnginePresence::kRuntimeMissing;
}

void Win32Platform::show_message_dialog(const window::MessageDialog& dialog) {
  show_task_dialog(dialog);
}

std::optional<std::filesystem::path> Win32Platform::known_folder(port::KnownFolder folder) {
  return known_folder_path(folder);
}

std::string Win32Platform::user_language() { return user_interface_locale(); }

// Windows 7 (build 7601) draws no web view transparent; Windows 8 is build 9200.
bool Win32Platform::supports_transparent_web_views() { return windows_build() >= kWindows8Build; }

util::Result<std::unique_ptr<port::NativeWebView>> Win32Platform::create_webview(
    port::NativeWindow& window, const port::WebViewRequest& request,
    port::WebViewObserver& observer) {
  if (!com_initialized_) return util::Error{"COM could not be initialised on the main thread"};
  // Every window of this desktop is one of its own.
  auto& parent = static_cast<Win32NativeWindow&>(window);
  auto host = std::make_unique<WebViewHost>(parent.handle());
  if (host->handle() == nullptr) return util::Error{"failed to create the web view host window"};
  if (!engine_) return util::Error{"this build has no web engine adapter"};
  return engine_->create(parent, std::move(host), request, observer);
}

}  // namespace quarvex::platform::win32
