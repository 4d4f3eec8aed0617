/*
 * Checks path handling at two levels: the syntax rules as plain functions on text, then the plugin
 * commands that read JSON arguments and answer through them. The platform is passed in rather than
 * taken from the machine running the test, so Windows rules can be checked anywhere. Folder
 * commands start from a headless platform's folders, add the application's identifier where needed
 * and then join the given path.
 */
#include "commands/path_plugin.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "access/invoke_request.h"
#include "commands/path_plugin_syntax.h"
#include "platform/headless/headless_platform.h"

namespace quarvex::commands {
namespace {

using nlohmann::json;

TEST(PathSyntax, PosixRules) {
  const PathSyntax posix(bridge::PagePlatform::kLinux);
  // A ".." removes the part before it. With none left it is kept in a relative path, as in
  // "a/../../b", but dropped at the root, as in "/../x". An empty result becomes ".", and a
  // backslash is an ordinary character.
  const std::pair<std::string, std::string> normalized[] = {
      {"/a//b/./c/../d/", "/a/b/d"},
      {"a/../../b", "../b"},
      {"/../x", "/x"},
      {"", "."},
      {"./", "."},
      {"a\\b", "a\\b"},
  };
  for (const auto& [path, expected] : normalized) EXPECT_EQ(posix.normalize(path), expected);

  // The empty part adds nothing, and "app/.." cancels out once the parts are joined.
  const std::vector<std::string> parts{"/srv", "", "app/../web", "index.html"};
  EXPECT_EQ(posix.join(parts), "/srv/web/index.html");
  EXPECT_EQ(posix.resolve("/home/ada", std::vector<std::string>{"src", "../lib", "x.py"}),
            "/home/ada/lib/x.py");
  // An absolute part discards everything before it, including the base folder.
  EXPECT_EQ(posix.resolve("/home/ada", std::vector<std::string>{"src", "/etc", "hosts"}),
            "/etc/hosts");
  EXPECT_TRUE(posix.is_absolute("/x"));
  EXPECT_FALSE(posix.is_absolute("x/y"));
  EXPECT_FALSE(posix.is_absolute("C:\\x"));
  EXPECT_EQ(posix.dirname("/a/b/c.js"), "/a/b");
  EXPECT_EQ(posix.dirname("/a"), "/");
  EXPECT_EQ(posix.dirname("c.js"), ".");
  EXPECT_EQ(posix.basename("/a/b/c.test.js/"), "c.test.js");
  EXPECT_EQ(posix.basename("/a/b/c.test.js", ".js"), "c.test");
  // The suffix is not removed when it is the whole name, or nothing would be left.
  EXPECT_EQ(posix.basename("/a/.js", ".js"), ".js");
  EXPECT_EQ(posix.extname("/a/b/c.test.js"), ".js");
  // A leading dot does not start an extension, and in the next case the dot belongs to the folder,
  // not to the last part.
  EXPECT_EQ(posix.extname("/a/.bashrc"), "");
  EXPECT_EQ(posix.extname("/a.d/b"), "");
}

TEST(PathSyntax, WindowsRules) {
  const PathSyntax windows(bridge::PagePlatform::kWindows);
  // Both slashes separate and come out as backslashes. "C:\" and "\\server\share" act as roots
  // that ".." cannot leave. "C:a" is relative to the drive's current folder, so "C:a\..\..\b"
  // keeps one ".." after the drive.
  const std::pair<std::string, std::string> normalized[] = {
      {"C:/Users//ada\\.\\src\\..\\x", "C:\\Users\\ada\\x"},
      {"C:\\..\\x", "C:\\x"},
      {"C:a\\..\\..\\b", "C:..\\b"},
      {"\\\\server\\share\\a\\..\\b", "\\\\server\\share\\b"},
      {"a/b", "a\\b"},
  };
  for (const auto& [path, expected] : normalized) EXPECT_EQ(windows.normalize(path), expected);

  // A leading slash is enough without a drive, while a drive without a slash, as in "C:x", is not.
  const std::pair<std::string, bool> absolute[] = {
      {"C:\\x", true}, {"c:/x", true},           {"\\x", true}, {"C:x", false},
      {"x\\y", false}, {"\\\\srv\\share", true}, {"/x", true},
  };
  for (const auto& [path, expected] : absolute) EXPECT_EQ(windows.is_absolute(path), expected);

  EXPECT_EQ(windows.join(std::vector<std::string>{"C:\\Users", "ada/src", "main.py"}),
            "C:\\Users\\ada\\src\\main.py");
  // "D:\b" replaces the base and "a", drive included; "..\c" then turns "D:\b" into "D:\c".
  EXPECT_EQ(windows.resolve("C:\\work", std::vector<std::string>{"a", "D:\\b", "..\\c"}), "D:\\c");
  EXPECT_EQ(windows.dirname("C:\\a\\b.txt"), "C:\\a");
  EXPECT_EQ(windows.dirname("C:\\a"), "C:\\");
  EXPECT_EQ(windows.basename("C:\\a\\b.txt", ".txt"), "b");
}

class PathCommands : public testing::Test {
 protected:
  // Success comes back as JSON text, with its quotes, and failure as the bare message, so one
  // expected string tells them apart.
  std::string answer(PathPlugin& plugin, std::string command, json arguments) {
    std::string result = "no reply";
    access::InvokeRequest request{
        .command = std::move(command),
        .reply =
            [&](access::InvokeResponse reply) {
              if (auto* success = std::get_if<access::InvokeSuccess>(&reply)) {
                result = success->json;
              } else {
                result = std::get<access::InvokeFailure>(reply).value.get<std::string>();
              }
            },
        .body = std::move(arguments)};
    // Checked before result is returned, so a declined command is not mistaken for one that was
    // handled without a reply.
    if (!plugin.handle(request, {})) return "not handled";
    return result;
  }

  // Must stay above posix_, which is constructed from it.
  platform::headless::HeadlessPlatform platform_;
  PathPlugin posix_{bridge::PagePlatform::kLinux, platform_, "com.quarvex.editor",
                    "/home/user/work"};
};

TEST_F(PathCommands, EachCommandReadsItsArguments) {
  // The relative "src" and "../x.js" resolve against the plugin's working folder, /home/user/work.
  // The last case shows that a name the plugin does not know is declined rather than answered with
  // a failure.
  const std::tuple<std::string, json, std::string> cases[] = {
      {"resolve", {{"paths", {"src", "../x.js"}}}, R"("/home/user/work/x.js")"},
      {"join", {{"paths", {"a", "b"}}}, R"("a/b")"},
      {"normalize", {{"path", "a/./b/.."}}, R"("a")"},
      {"dirname", {{"path", "/a/b"}}, R"("/a")"},
      {"extname", {{"path", "b.py"}}, R"(".py")"},
      {"basename", {{"path", "/a/b.py"}, {"ext", ".py"}}, R"("b")"},
      {"is_absolute", {{"path", "/a"}}, "true"},
      {"join",
       {{"paths", "a"}},
       "invalid args `paths` for command `join`: expected an array of strings"},
      {"basename", json::object(),
       "invalid args `path` for command `basename`: missing required key path"},
      {"exists", {{"path", "/"}}, "not handled"},
  };
  for (const auto& [command, arguments, expected] : cases) {
    EXPECT_EQ(answer(posix_, command, arguments), expected) << command << " " << arguments;
  }
}

TEST_F(PathCommands, FoldersOfTheUserAndOfTheApplication) {
  // The app folders add the identifier to the user's folder, and appLog adds "logs" below that. A
  // known folder that the system lacks and an unknown folder name fail with different messages.
  const std::tuple<json, std::string> cases[] = {
      {{{"directory", "home"}}, R"("/home/user")"},
      {{{"directory", "appData"}, {"path", "db/x.sqlite"}},
       R"("/home/user/.local/share/com.quarvex.editor/db/x.sqlite")"},
      {{{"directory", "appLog"}}, R"("/home/user/.local/share/com.quarvex.editor/logs")"},
      {{{"directory", "appConfig"}, {"path", "../escape"}}, R"("/home/user/.config/escape")"},
      {{{"directory", "download"}}, "the system names no download folder"},
      {{{"directory", "nowhere"}},
       "invalid args `directory` for command `resolve_directory`: unknown folder nowhere"},
  };
  for (const auto& [arguments, expected] : cases) {
    EXPECT_EQ(answer(posix_, "resolve_directory", arguments), expected) << arguments;
  }

  // Supplies the one folder this case needs. The expected answer is JSON text in a raw string, so
  // each backslash of the path appears doubled.
  platform::headless::HeadlessPlatform windows_desktop(
      {.folders = {{port::KnownFolder::kLocalData, "C:\\Users\\ada\\AppData\\Local"}}});
  PathPlugin windows(bridge::PagePlatform::kWindows, windows_desktop, "com.quarvex.editor", "C:\\");
  EXPECT_EQ(answer(windows, "resolve_directory", {{"directory", "appLocalData"}}),
            R"("C:\\Users\\ada\\AppData\\Local\\com.quarvex.editor")");
}

}  // namespace
}  // namespace quarvex::commands
