#include "platform/gtk/gtk_platform.h"

#include <gtk/gtk.h>

#include "platform/gtk/gtk_window.h"
#include "util/fatal.h"

namespace quarvex::platform {
namespace {

struct PostedTask {
  GtkPlatform* platform;
  std::function<void()> task;
};

gboolean run_posted_task(gpointer data) {
  auto* posted = static_cast<PostedTask*>(data);
  posted->platform->guard(posted->task);
  delete posted;
  return G_SOURCE_REMOVE;
}

}  // namespace

util::Status GtkPlatform::start() {
  // No arguments: the program reads none of its own.
  if (!gtk_init_check(nullptr, nullptr)) return util::Error{"failed to initialize GTK"};
  return util::success();
}

int GtkPlatform::run_event_loop(std::function<void()> on_ready) {
  post(std::move(on_ready));
  gtk_main();
  if (failure_) std::rethrow_exception(failure_);
  return exit_code_;
}

void GtkPlatform::quit(int exit_code) {
  exit_code_ = exit_code;
  gtk_main_quit();
}

void GtkPlatform::post(std::function<void()> task) {
  g_main_context_invoke(nullptr, run_posted_task, new PostedTask{this, std::move(task)});
}

util::Result<std::unique_ptr<NativeWindow>> GtkPlatform::create_window(const WindowRequest& request,
                                                                       WindowObserver& observer) {
  return std::unique_ptr<NativeWindow>(std::make_unique<GtkNativeWindow>(*this, request, observer));
}

void GtkPlatform::guard(const std::function<void()>& callback) {
  if (failure_) return;
  try {
    callback();
  } catch (...) {
    failure_ = std::current_exception();
    gtk_main_quit();
  }
}

}  // namespace quarvex::platform
