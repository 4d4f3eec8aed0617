/*
 * Recognises a stack overflow by the address of the memory fault it causes, then names the thread
 * on standard error and aborts. The signal handler is set for the whole process, while stack
 * bounds and signal stack are thread-local, so a thread has to be prepared before its overflow can
 * be told from other faults. The handler runs on the faulting thread and therefore reads that
 * thread's bounds.
 */
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "util/fatal.h"
#include "util/stack_overflow.h"

namespace quarvex::util {
namespace {

constexpr size_t kAlternateStackBytes = 64 * 1024;

// The lowest usable address of this thread's stack and the size of the guard below it.
thread_local uintptr_t stack_low = 0;
thread_local uintptr_t guard_bytes = 0;

// Owns the signal stack of one thread; released when the thread ends.
struct AlternateStack {
  void* memory = nullptr;
  // The kernel must stop using the signal stack before its memory is unmapped.
  ~AlternateStack() {
    if (memory == nullptr) return;
    stack_t disable{};
    disable.ss_flags = SS_DISABLE;
    sigaltstack(&disable, nullptr);
    munmap(memory, kAlternateStackBytes);
  }
};
thread_local AlternateStack alternate_stack;

// write() is async-signal-safe, which stdio is not.
void write_text(const char* text) {
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// With stack_low at 0x10000 and both page and guard 0x1000 bytes, addresses from 0xF000 up to but
// not including 0x11000 count. A zero stack_low means no bounds were recorded.
bool is_in_guard(uintptr_t address) {
  uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t margin = guard_bytes > page ? guard_bytes : page;
  return stack_low != 0 && address >= stack_low - margin && address < stack_low + page;
}

void on_fault(int signal_number, siginfo_t* info, void*) {
  if (is_in_guard(reinterpret_cast<uintptr_t>(info->si_addr))) {
    write_text("\nthread '");
    write_text(current_thread_name().data());
    write_text("' has overflowed its stack\nfatal runtime error: stack overflow\n");
    std::abort();
  }
  // Not an overflow: let the fault happen again with the default action.
  signal(signal_number, SIG_DFL);
}

void record_stack_bounds() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void* address = nullptr;
  size_t size = 0;
  size_t guard = 0;
  pthread_attr_getstack(&attributes, &address, &size);
  pthread_attr_getguardsize(&attributes, &guard);
  pthread_attr_destroy(&attributes);
  stack_low = reinterpret_cast<uintptr_t>(address);
  guard_bytes = guard;
}

void install_alternate_stack() {
  void* memory = mmap(nullptr, kAlternateStackBytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kAlternateStackBytes;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(memory, kAlternateStackBytes);
    return;
  }
  // Stored only once sigaltstack has succeeded, so the destructor acts only on an installed stack.
  alternate_stack.memory = memory;
}

}  // namespace

void prepare_thread_for_stack_overflow_reporting() {
  record_stack_bounds();
  install_alternate_stack();
}

void install_stack_overflow_reporting() {
  struct sigaction action {};
  action.sa_sigaction = on_fault;
  // SA_ONSTACK moves the handler to the alternate stack; an overflowed stack has no room for its
  // frame.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, nullptr);
  sigaction(SIGBUS, &action, nullptr);
  prepare_thread_for_stack_overflow_reporting();
}

}  // namespace quarvex::util
