// What the page in the web view can do to the shell. Whatever moves the window is posted to the
// event loop rather than done inside the engine's callback.
#include "shell/shell_window.h"
#include "window/navigation_rule.h"

namespace quarvex::shell {

// Only the web view goes; the window stays open, empty, until the user closes it.
void ShellWindow::on_page_close_requested() {
  post([](ShellWindow& window) {
    window.webview_.reset();
    window.state_.webview_size.reset();
  });
}

void ShellWindow::on_page_load(window::PageLoad::Stage stage, std::string_view url) {
  raise(window::PageLoad{stage, std::string(url)});
}

bool ShellWindow::on_navigation_starting(std::string_view url) {
  return context_.navigation.allows(url);
}

// Nothing opens: no window of the shell, and no browser.
bool ShellWindow::on_new_window_requested(std::string_view) { return true; }

void ShellWindow::on_fullscreen_element_changed(bool contains_fullscreen_element) {
  post([contains_fullscreen_element](ShellWindow& window) {
    window.set_fullscreen(contains_fullscreen_element);
  });
}

void ShellWindow::on_webview_focus_changed(bool focused) {
  const bool window_changes = focused ? focus_.gained(config_.label) : focus_.lost(config_.label);
  if (!window_changes) return;
  post([focused](ShellWindow& window) {
    window.state_.focused = focused;
    window.raise(window::FocusChanged{focused});
  });
}

window::DropEffect ShellWindow::on_drag_entered(const window::DragData& data,
                                                window::PhysicalPoint position) {
  return file_drop_.enter(data, position);
}

window::DropEffect ShellWindow::on_drag_over(window::PhysicalPoint position) {
  return file_drop_.over(position);
}

void ShellWindow::on_drag_left() { file_drop_.leave(); }

window::DropEffect ShellWindow::on_dropped(const window::DragData& data,
                                           window::PhysicalPoint position) {
  return file_drop_.drop(data, position);
}

}  // namespace quarvex::shell
