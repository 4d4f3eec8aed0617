#include "util/diagnostics_copy.h"

#include <iostream>
#include <streambuf>

namespace quarvex::util {
namespace {

// Kept for the whole process: the standard streams may be written to until its very end.
std::unique_ptr<DiagnosticsFile>& copied_to() {
  static auto* file = new std::unique_ptr<DiagnosticsFile>;
  return *file;
}

// Hands every character to standard error's own buffer and to the file.
class CopyingBuffer final : public std::streambuf {
 public:
  explicit CopyingBuffer(std::streambuf* original) : original_(original) {}

 protected:
  int_type overflow(int_type character) override {
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(0);
    const char text = traits_type::to_char_type(character);
    xsputn(&text, 1);
    return character;
  }

  std::streamsize xsputn(const char* text, std::streamsize size) override {
    copy_to_diagnostics_file(std::string_view(text, static_cast<size_t>(size)));
    return original_->sputn(text, size);
  }

  int sync() override { return original_->pubsync(); }

 private:
  std::streambuf* original_;
};

}  // namespace

void copy_diagnostics_to(std::unique_ptr<DiagnosticsFile> file) {
  if (!file) return;
  const bool first = !copied_to();
  copied_to() = std::move(file);
  if (first) std::cerr.rdbuf(new CopyingBuffer(std::cerr.rdbuf()));
}

void copy_to_diagnostics_file(std::string_view text) {
  if (const std::unique_ptr<DiagnosticsFile>& file = copied_to()) file->write(text);
}

}  // namespace quarvex::util
