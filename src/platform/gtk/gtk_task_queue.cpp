#include "platform/gtk/gtk_task_queue.h"

#include <utility>

namespace quarvex::platform::gtk {

GtkTaskQueue::~GtkTaskQueue() {
  if (source_ != 0) g_source_remove(source_);
}

// One idle source serves the whole queue, so that the order of posting is the order of running
// whatever GLib does with sources of equal priority.
void GtkTaskQueue::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  if (source_ == 0) source_ = g_idle_add_full(G_PRIORITY_DEFAULT, run_queued, this, nullptr);
}

// Runs what was queued when this turn began; what those tasks post waits for a later turn.
gboolean GtkTaskQueue::run_queued(gpointer self) {
  auto* queue = static_cast<GtkTaskQueue*>(self);
  std::deque<std::function<void()>> due;
  {
    std::lock_guard lock(queue->mutex_);
    due.swap(queue->tasks_);
    queue->source_ = 0;
  }
  for (const std::function<void()>& task : due) queue->run_(task);
  return G_SOURCE_REMOVE;
}

}  // namespace quarvex::platform::gtk
