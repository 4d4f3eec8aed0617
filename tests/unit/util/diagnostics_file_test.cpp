/*
 * Checks the file that keeps a program's diagnostics: how it is set aside on a restart, where it
 * stops growing, and what happens when its folder or backup cannot be made. Each test works in a
 * temporary folder of its own and reads the files back from the disk. The last test goes through
 * the process-wide copy and not through the file object.
 */
#include "util/diagnostics_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "util/diagnostics_copy.h"
#include "util/fatal.h"

namespace quarvex::util {
namespace {

namespace fs = std::filesystem;

class DiagnosticsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "diagnostics-XXXXXX").string();
    // The call replaces the X characters inside pattern, which afterwards holds the path of the
    // folder that was made.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Not there yet, as on a first run.
    folder_ = root_ / "com.example.app";
  }
  void TearDown() override { fs::remove_all(root_); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string current() const { return read(folder_ / DiagnosticsFile::kName); }
  std::string previous() const { return read(folder_ / DiagnosticsFile::kPreviousName); }

  fs::path root_;
  fs::path folder_;
};

TEST_F(DiagnosticsFileTest, KeepsThePreviousRunOnlyOnceAcrossRestarts) {
  for (const char* run : {"first run\n", "second run\n", "third run\n"}) {
    // The file object is destroyed at the end of each round, so the file is closed before the next
    // open sets it aside. The third open replaces the first run's backup.
    auto file = DiagnosticsFile::open(folder_);
    ASSERT_NE(file, nullptr);
    file->write(run);
  }
  EXPECT_EQ(current(), "third run\n");
  EXPECT_EQ(previous(), "second run\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator{}), 2);
}

TEST_F(DiagnosticsFileTest, StopsAtItsSizeWithOneLineSayingSo) {
  auto file = DiagnosticsFile::open(folder_);
  ASSERT_NE(file, nullptr);
  const std::string line(1000, 'x');
  for (size_t written = 0; written < 2 * DiagnosticsFile::kMaxBytes; written += line.size()) {
    file->write(line);
  }
  // Once the file is full even a short line is dropped, so the closing notice stays the last line.
  file->write("short\n");
  // The file is still open here, so what was written must reach the disk without waiting for a
  // close.
  const std::string text = current();
  EXPECT_LE(text.size(), DiagnosticsFile::kMaxBytes);
  // Filled up to the limit, not stopped early.
  EXPECT_GT(text.size(),
            DiagnosticsFile::kMaxBytes - line.size() - sizeof DiagnosticsFile::kFullLine);
  EXPECT_TRUE(text.ends_with(DiagnosticsFile::kFullLine)) << text.substr(text.size() - 100);
}

// As on Windows, where another running instance holds the file open and it cannot be renamed
// (here a folder in the backup's place stops the rename): that instance's lines stay.
TEST_F(DiagnosticsFileTest, AFileThatCannotBeSetAsideIsAddedTo) {
  // The temporary object closes the file at the end of this statement; only its text is left for
  // the second open.
  DiagnosticsFile::open(folder_)->write("running instance\n");
  fs::create_directories(folder_ / DiagnosticsFile::kPreviousName / "in the way");
  auto file = DiagnosticsFile::open(folder_);
  ASSERT_NE(file, nullptr);
  file->write("second instance\n");
  EXPECT_EQ(current(), "running instance\nsecond instance\n");
}

TEST_F(DiagnosticsFileTest, AFolderThatCannotBeMadeGivesNoFile) {
  // A plain file stands where a parent folder is needed, so the folder cannot be created. The
  // result is a null pointer, not an exception.
  std::ofstream(root_ / "a file") << "in the way";
  EXPECT_EQ(DiagnosticsFile::open(root_ / "a file" / "com.example.app"), nullptr);
}

// The process-wide copy: standard error's text and fatal reports both reach the file.
TEST_F(DiagnosticsFileTest, StandardErrorAndFatalReportsAreCopiedToTheFile) {
  copy_diagnostics_to(DiagnosticsFile::open(folder_));
  // The line is sent in several pieces, one of them a number, and has to arrive in the file as one
  // text.
  std::cerr << "bridge line " << 42 << '\n';
  // The report is only written and the process goes on. The message has no line end of its own,
  // but the search below expects one after it.
  write_fatal_report("the web engine did not finish creating its environment within 30 s");
  const std::string text = current();
  EXPECT_NE(text.find("bridge line 42\n"), std::string::npos) << text;
  EXPECT_NE(text.find("fatal error in thread"), std::string::npos) << text;
  EXPECT_NE(text.find("did not finish creating its environment within 30 s\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace quarvex::util
