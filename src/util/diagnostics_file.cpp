#include "util/diagnostics_file.h"

#include <system_error>

namespace quarvex::util {

std::unique_ptr<DiagnosticsFile> DiagnosticsFile::open(const std::filesystem::path& folder) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) return nullptr;
  const std::filesystem::path path = folder / kName;
  // A missing file (the first run) leaves nothing to keep. A file that stays where it is after
  // the rename is held open by another instance (Windows renames no open file): this run adds to
  // it rather than cut that instance's diagnostics short.
  std::filesystem::rename(path, folder / kPreviousName, failure);
  const bool shared = failure && std::filesystem::exists(path, failure);
#ifdef _WIN32
  std::FILE* file = _wfopen(path.c_str(), shared ? L"ab" : L"wb");
#else
  std::FILE* file = std::fopen(path.c_str(), shared ? "ab" : "wb");
#endif
  if (file == nullptr) return nullptr;
  return std::unique_ptr<DiagnosticsFile>(new DiagnosticsFile(file));
}

DiagnosticsFile::~DiagnosticsFile() { std::fclose(file_); }

void DiagnosticsFile::write(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (full_) return;
  if (written_ + text.size() > kMaxBytes - (sizeof kFullLine - 1)) {
    full_ = true;
    text = kFullLine;
  }
  written_ += std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
}

}  // namespace quarvex::util
