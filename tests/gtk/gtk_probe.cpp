// The program's start-up on the GTK layer with a main window entry changed for one scenario, for
// tests that watch the real process on a virtual display.
//
//   quarvex_gtk_probe setup-fails           a proxy address that set-up refuses
//   quarvex_gtk_probe close-while-creating  the user closes the window while its web view starts
//   quarvex_gtk_probe dark-theme URL        a dark theme configured, loading URL
#include <memory>
#include <string>
#include <string_view>

#include "access/context.h"
#include "platform/gtk/gtk_native_window.h"
#include "platform/gtk/gtk_platform.h"
#include "program/process_entry.h"
#include "program/startup.h"
#include "util/fatal.h"

namespace {

using quarvex::platform::gtk::GtkNativeWindow;
using quarvex::platform::gtk::GtkPlatform;

// Closes the window as a window manager would, and lets the loop dispatch until it is gone, as it
// does while the engine starts.
class ClosingWhileCreating : public GtkPlatform {
 public:
  quarvex::util::Result<std::unique_ptr<quarvex::port::NativeWebView>> create_webview(
      quarvex::port::NativeWindow& window, const quarvex::port::WebViewRequest& request,
      quarvex::port::WebViewObserver& observer) override {
    auto& host = static_cast<GtkNativeWindow&>(window);
    gtk_window_close(GTK_WINDOW(host.widget()));
    while (host.widget() != nullptr) g_main_context_iteration(nullptr, TRUE);
    return GtkPlatform::create_webview(window, request, observer);
  }
};

quarvex::program::ContextBuilder changing_main_window(std::string_view scenario, std::string url) {
  return [scenario, url] {
    quarvex::access::AppContext context = quarvex::access::build_context();
    quarvex::app::WindowConfig& main = context.config.app.windows.front();
    if (scenario == "setup-fails") main.proxy_url = "ftp://127.0.0.1:2121";
    if (scenario == "dark-theme") {
      main.theme = quarvex::app::Theme::kDark;
      main.url = quarvex::app::parse_window_url(url).value();
    }
    return context;
  };
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view scenario = argc > 1 ? argv[1] : "";
  const std::string url = argc > 2 ? argv[2] : "";
  return quarvex::program::run_process([&] {
    std::unique_ptr<GtkPlatform> platform = scenario == "close-while-creating"
                                                ? std::make_unique<ClosingWhileCreating>()
                                                : std::make_unique<GtkPlatform>();
    quarvex::program::start(changing_main_window(scenario, url), *platform);
  });
}
