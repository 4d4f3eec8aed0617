#pragma once

#include <glib.h>

#include <deque>
#include <functional>
#include <mutex>

namespace quarvex::platform::gtk {

// Work handed to the main loop from any thread. A task never runs inside the call that posts it:
// it runs on a later turn of the loop, after every task posted before it.
class GtkTaskQueue {
 public:
  using Runner = std::function<void(const std::function<void()>&)>;

  // `run` carries out each task on the loop's thread.
  explicit GtkTaskQueue(Runner run) : run_(std::move(run)) {}
  ~GtkTaskQueue();

  GtkTaskQueue(const GtkTaskQueue&) = delete;
  GtkTaskQueue& operator=(const GtkTaskQueue&) = delete;

  void post(std::function<void()> task);

 private:
  static gboolean run_queued(gpointer self);

  Runner run_;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  // The idle source that will run the queue, while one is attached.
  guint source_ = 0;
};

}  // namespace quarvex::platform::gtk
