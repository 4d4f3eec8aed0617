#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

namespace quarvex::util {

// A copy of what the program reports on standard error, in a small file of the user's data
// folder: a program without a console shows its standard error to nobody, and the user or their
// support can read this file. It holds the current run's diagnostics up to kMaxBytes (then one
// line saying the rest was left out); opening it keeps the previous run's file beside it, as
// kPreviousName, so that the run that failed is still there after one restart. Callable from any
// thread; each write reaches the file at once, so a crash keeps what came before.
class DiagnosticsFile {
 public:
  static constexpr char kName[] = "diagnostics.log";
  static constexpr char kPreviousName[] = "diagnostics.previous.log";
  static constexpr size_t kMaxBytes = 256 * 1024;
  static constexpr char kFullLine[] = "diagnostics.log is full; later diagnostics are left out\n";

  // Null when the folder cannot be made or the file cannot be written.
  static std::unique_ptr<DiagnosticsFile> open(const std::filesystem::path& folder);
  ~DiagnosticsFile();
  DiagnosticsFile(const DiagnosticsFile&) = delete;
  DiagnosticsFile& operator=(const DiagnosticsFile&) = delete;

  void write(std::string_view text);

 private:
  explicit DiagnosticsFile(std::FILE* file) : file_(file) {}

  std::mutex mutex_;
  std::FILE* file_;
  size_t written_ = 0;
  bool full_ = false;
};

}  // namespace quarvex::util
