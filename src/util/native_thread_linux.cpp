#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "util/native_thread.h"

namespace quarvex::util {
namespace {

constexpr size_t kOsNameLength = 15;

void* thread_entry(void* body) {
  (*static_cast<std::function<void()>*>(body))();
  return nullptr;
}

Error os_error(int code) {
  return Error{std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"};
}

}  // namespace

// Linux lists a process under its main thread's name (ps, pkill, /proc/<pid>/comm), so that thread
// keeps the program's name; the process's own reports still know it by the name given.
void set_os_thread_name(std::string_view name) {
  if (gettid() == getpid()) return;
  std::string os_name(name.substr(0, kOsNameLength));
  pthread_setname_np(pthread_self(), os_name.c_str());
}

Status run_on_native_thread(size_t stack_bytes, std::function<void()> body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // glibc maps thread stacks lazily: this reserves address space, pages are committed on use.
  int code = pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread{};
  if (code == 0) code = pthread_create(&thread, &attributes, thread_entry, &body);
  pthread_attr_destroy(&attributes);
  if (code != 0) return os_error(code);
  pthread_join(thread, nullptr);
  return success();
}

}  // namespace quarvex::util
