#pragma once

#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/gtk_platform.h"

namespace quarvex::platform {

// A GTK top-level window whose whole content is one web view.
class GtkNativeWindow : public NativeWindow {
 public:
  GtkNativeWindow(GtkPlatform& platform, const WindowRequest& request, WindowObserver& observer);
  ~GtkNativeWindow() override;

  const std::string& label() const override { return label_; }
  void destroy() override;

 private:
  static void on_destroy(GtkWidget* widget, gpointer self);

  GtkPlatform& platform_;
  std::string label_;
  WindowObserver& observer_;
  GtkWidget* window_ = nullptr;
};

}  // namespace quarvex::platform
