#include "app/install_type.h"

#include <gtest/gtest.h>

#include "app/install_type_marker.h"

namespace quarvex::app {
namespace {

// Patches the marker as packaging would, and puts the built-in record back afterwards.
class InstallTypeTest : public testing::Test {
 protected:
  void TearDown() override { quarvex_install_type_marker = saved_; }
  void mark(const char* code, uint64_t length) { quarvex_install_type_marker = {code, length}; }

 private:
  InstallTypeMarker saved_ = quarvex_install_type_marker;
};

TEST_F(InstallTypeTest, BuiltInMarkerSaysMsi) {
  auto type = current_install_type();
  ASSERT_TRUE(type.has_value());
  EXPECT_EQ(install_type_name(*type), "msi");
}

TEST_F(InstallTypeTest, MapsEachCodeTextAndRejectsOthers) {
  struct Case {
    const char* code;
    uint64_t length;
    const char* name;  // nullptr: no install type
  };
  const Case cases[] = {
      {"DEB", 3, "deb"},   {"RPM", 3, "rpm"},   {"APP", 3, "appimage"}, {"MSI", 3, "msi"},
      {"NSS", 3, "nsis"},  {"msi", 3, nullptr}, {"MS", 2, nullptr},     {"MSIX", 4, nullptr},
      {"EXE", 3, nullptr}, {"MSI", 0, nullptr},
  };
  for (const Case& c : cases) {
    mark(c.code, c.length);
    auto type = current_install_type();
    if (c.name == nullptr) {
      EXPECT_FALSE(type.has_value()) << c.code << "/" << c.length;
    } else {
      ASSERT_TRUE(type.has_value()) << c.code;
      EXPECT_EQ(install_type_name(*type), c.name);
    }
  }
}

}  // namespace
}  // namespace quarvex::app
