#pragma once

namespace quarvex::bridge {

// Grants nothing until the compiled permission set is in place.
class PermissionSet {};

inline PermissionSet build_permission_set() { return {}; }

}  // namespace quarvex::bridge
