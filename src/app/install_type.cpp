#include "app/install_type.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "app/install_type_marker.h"

namespace quarvex::app {
namespace {

struct CodeName {
  const char* code;
  InstallType type;
};

constexpr std::array<CodeName, 5> kCodes{{
    {"DEB", InstallType::kDeb},
    {"RPM", InstallType::kRpm},
    {"APP", InstallType::kAppImage},
    {"MSI", InstallType::kMsi},
    {"NSS", InstallType::kNsis},
}};

constexpr uint64_t kCodeLength = 3;

}  // namespace
}  // namespace quarvex::app

// Not const: a const record would land in a read-only section, and packaging must patch it.
__attribute__((section(".shlbndl"), used))
quarvex::app::InstallTypeMarker quarvex_install_type_marker = {"MSI", 3};

namespace quarvex::app {

std::optional<InstallType> current_install_type() {
  // Read through volatile so the compiler cannot fold in the text built into this file: packaging
  // may have patched the record since.
  const volatile InstallTypeMarker& marker = quarvex_install_type_marker;
  if (marker.length != kCodeLength) return std::nullopt;
  const char* code = marker.code;
  for (const CodeName& entry : kCodes) {
    if (std::memcmp(code, entry.code, kCodeLength) == 0) return entry.type;
  }
  return std::nullopt;
}

std::string_view install_type_name(InstallType type) {
  switch (type) {
    case InstallType::kDeb:
      return "deb";
    case InstallType::kRpm:
      return "rpm";
    case InstallType::kAppImage:
      return "appimage";
    case InstallType::kMsi:
      return "msi";
    case InstallType::kNsis:
      return "nsis";
    case InstallType::kApp:
      return "app";
    case InstallType::kDmg:
      return "dmg";
  }
  return {};
}

}  // namespace quarvex::app
