// The GTK layer's event loop on a real display: when and where posted work runs.
#include "platform/gtk/gtk_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quarvex::platform {
namespace {

// Each test gets a fresh platform that has been started but whose loop is not yet running; a
// failed start in SetUp skips the test body.
class GtkPlatformTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform_.start().ok()); }

  gtk::GtkPlatform platform_;
};

TEST_F(GtkPlatformTest, TaskPostedOnTheLoopThreadRunsAfterThePosterReturns) {
  std::vector<std::string> steps;
  const int code = platform_.run_event_loop([&] {
    steps.push_back("set-up begins");
    // Posting from the loop's own thread must queue the task: run inline, it would record its step
    // before "set-up ends".
    platform_.post([&] {
      steps.push_back("posted task");
      platform_.quit(3);
    });
    steps.push_back("set-up ends");
  });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(steps, (std::vector<std::string>{"set-up begins", "set-up ends", "posted task"}));
}

TEST_F(GtkPlatformTest, SetUpRunsInsideTheLoopAfterWhatWasPostedBeforeIt) {
  std::vector<std::string> steps;
  // Nothing may run at this point, so "loop not started" has to come first in the steps.
  platform_.post([&] { steps.push_back("posted before the loop"); });
  steps.push_back("loop not started");
  platform_.run_event_loop([&] {
    steps.push_back("set-up");
    platform_.quit(0);
  });
  EXPECT_EQ(steps,
            (std::vector<std::string>{"loop not started", "posted before the loop", "set-up"}));
}

// Each thread's tasks run in the order that thread posted them, all on the loop's thread.
TEST_F(GtkPlatformTest, TasksPostedFromManyThreadsRunOnTheLoopThreadInEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kTasksPerThread = 2000;
  const std::thread::id loop_thread = std::this_thread::get_id();
  // These counters and lists have no lock, because only tasks on the loop thread should touch
  // them; the posting threads merely capture references.
  std::vector<std::vector<int>> ran(kThreads);
  int elsewhere = 0;
  int remaining = kThreads * kTasksPerThread;
  std::vector<std::thread> posters;
  platform_.run_event_loop([&] {
    for (int thread = 0; thread < kThreads; ++thread) {
      // The index is captured by value, since the loop variable changes and goes out of scope
      // while the posters still run.
      posters.emplace_back([&, thread] {
        for (int task = 0; task < kTasksPerThread; ++task) {
          platform_.post([&, thread, task] {
            ran[thread].push_back(task);
            if (std::this_thread::get_id() != loop_thread) ++elsewhere;
            // The last of the 4 * 2000 = 8000 tasks ends the loop, so a lost task would leave the
            // test hanging.
            if (--remaining == 0) platform_.quit(0);
          });
        }
      });
    }
  });
  for (std::thread& poster : posters) poster.join();
  EXPECT_EQ(elsewhere, 0);
  std::vector<int> in_order(kTasksPerThread);
  for (int task = 0; task < kTasksPerThread; ++task) in_order[task] = task;
  for (int thread = 0; thread < kThreads; ++thread) {
    EXPECT_EQ(ran[thread], in_order) << "thread " << thread;
  }
}

}  // namespace
}  // namespace quarvex::platform
