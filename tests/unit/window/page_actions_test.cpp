/*
 * Tests the decisions a window makes about its pages: what a drag over it raises, when focus
 * changes count, whether a navigation may proceed, and which address a page gets. FileDrop and
 * FocusRecord keep state between calls, so their tests depend on the order of the calls.
 * NavigationRule and page_address are checked call by call on their answers.
 */
#include <gtest/gtest.h>

#include <boost/url/url_view.hpp>

#include "window/file_drop.h"
#include "window/focus_record.h"
#include "window/navigation_rule.h"
#include "window/page_address.h"

namespace quarvex::window {
namespace {

class FileDropTest : public testing::Test {
 protected:
  // The callback writes to raised_, which is declared later and so does not exist yet while drop_
  // is being built; it must not run before the test body.
  FileDrop drop_{[this](DragDropEvent event) { raised_.push_back(std::move(event)); }};
  std::vector<DragDropEvent> raised_;
};

const DragData kThreeFiles{std::vector<std::string>{"/a.js", "/b c.py", "/d/ü.txt"}};
// No file list at all, as when text is dragged.
const DragData kText{std::nullopt};

TEST_F(FileDropTest, FileDragRaisesEnterOverAndDropWithThePathsInOrder) {
  EXPECT_EQ(drop_.enter(kThreeFiles, {10, 20}), DropEffect::kCopy);
  EXPECT_EQ(drop_.over({11, 21}), DropEffect::kCopy);
  EXPECT_EQ(drop_.over({12.5, 22}), DropEffect::kCopy);
  EXPECT_EQ(drop_.drop(kThreeFiles, {13, 23}), DropEffect::kCopy);

  // Enter, two moves and the drop raise one event each, so index 2 is the move to 12.5. std::get
  // throws if an event has another type.
  ASSERT_EQ(raised_.size(), 4u);
  const auto& entered = std::get<DragEntered>(raised_[0]);
  EXPECT_EQ(entered.paths, *kThreeFiles.files);
  EXPECT_EQ(entered.position, (PhysicalPoint{10, 20}));
  EXPECT_EQ(std::get<DragMoved>(raised_[2]).position, (PhysicalPoint{12.5, 22}));
  const auto& dropped = std::get<Dropped>(raised_[3]);
  EXPECT_EQ(dropped.paths, *kThreeFiles.files);
  EXPECT_EQ(dropped.position, (PhysicalPoint{13, 23}));
}

TEST_F(FileDropTest, DragWithoutFileListRaisesNothingAndHasNoEffect) {
  EXPECT_EQ(drop_.enter(kText, {1, 1}), DropEffect::kNone);
  EXPECT_EQ(drop_.over({2, 2}), DropEffect::kNone);
  EXPECT_EQ(drop_.drop(kText, {3, 3}), DropEffect::kNone);
  drop_.leave();
  EXPECT_TRUE(raised_.empty());
}

// Whether a drag carries files is decided on entry and forgotten on leave or drop. The two events
// after the first part come from the file drag alone; the second file drag adds its entry and its
// drop, which makes four.
TEST_F(FileDropTest, EachDragIsJudgedAtItsOwnEntry) {
  drop_.enter(kThreeFiles, {1, 1});
  drop_.leave();
  EXPECT_EQ(drop_.enter(kText, {1, 1}), DropEffect::kNone);
  drop_.leave();
  EXPECT_EQ(drop_.over({1, 1}), DropEffect::kNone);
  ASSERT_EQ(raised_.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<DragLeft>(raised_[1]));

  drop_.enter(kThreeFiles, {1, 1});
  drop_.drop(kThreeFiles, {1, 1});
  EXPECT_EQ(drop_.over({1, 1}), DropEffect::kNone) << "a drop ends the drag";
  EXPECT_EQ(raised_.size(), 4u);
}

// The record holds one label. Gaining focus reports true only if none was held, and "side" then
// replaces "main", so the late loss of "main" is ignored. Losing focus reports true for the held
// label or when none is held.
TEST(FocusRecord, ReportsOnlyWhenTheWindowGainsOrLosesFocus) {
  FocusRecord record;
  EXPECT_TRUE(record.gained("main"));
  EXPECT_FALSE(record.gained("side")) << "focus moving between web views of one window";
  EXPECT_FALSE(record.lost("main")) << "not the recorded web view";
  EXPECT_TRUE(record.lost("side"));
  EXPECT_TRUE(record.lost("main")) << "none recorded";
  EXPECT_TRUE(record.gained("main"));
}

TEST(NavigationRule, AllowsEverythingUnlessTheApplicationRefuses) {
  const NavigationRule without_handler;
  EXPECT_TRUE(without_handler.allows("https://elsewhere.test/"));

  std::vector<std::string> asked;
  const NavigationRule refusing_http([&](const boost::urls::url_view& url) {
    asked.emplace_back(url.buffer());
    return url.scheme() != "http";
  });
  EXPECT_TRUE(refusing_http.allows("https://editor.test/a"));
  EXPECT_FALSE(refusing_http.allows("http://editor.test/a"));
  // Since the text does not parse, there is no URL to hand to the handler; it is allowed unasked,
  // and asked stays at two entries.
  EXPECT_TRUE(refusing_http.allows("http://bad host/")) << "an address that does not parse";
  EXPECT_EQ(asked, (std::vector<std::string>{"https://editor.test/a", "http://editor.test/a"}));
}

TEST(PageAddress, UrlsStayAndApplicationPathsGoToTheLocalOrigin) {
  using access::ProtocolAddressForm;
  struct Case {
    app::WindowUrl url;
    ProtocolAddressForm form;
    bool https;
    std::string expected;
  };
  const Case cases[] = {
      {app::ExternalUrl{"https://editor.test/"}, ProtocolAddressForm::kSchemeAtLocalhost, false,
       "https://editor.test/"},
      {app::CustomProtocolUrl{"asset://x/y"}, ProtocolAddressForm::kLocalhostSubdomain, false,
       "asset://x/y"},
      {app::AppPath{"index.html"}, ProtocolAddressForm::kLocalhostSubdomain, false,
       "http://quarvex.localhost/index.html"},
      {app::AppPath{"/docs/a b.html"}, ProtocolAddressForm::kLocalhostSubdomain, true,
       "https://quarvex.localhost/docs/a%20b.html"},
      {app::AppPath{"index.html"}, ProtocolAddressForm::kSchemeAtLocalhost, true,
       "quarvex://localhost/index.html"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_address(c.url, c.form, c.https), c.expected);
  }
}

}  // namespace
}  // namespace quarvex::window
