/*
 * Plain values that describe the program: its names, version, authors and description, without
 * behaviour.
 */
#pragma once

#include <string>

#include "util/semver.h"

namespace quarvex::app {

struct PackageInfo {
  std::string name;
  util::SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

}  // namespace quarvex::app
