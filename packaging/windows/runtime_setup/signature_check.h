#pragma once

#include <windows.h>

#include <string>

namespace quarvex::installer {

// Checks that the executable `file` (opened at `path`) carries a valid Authenticode signature
// whose signing certificate names `signer`. Returns why it does not, or nothing.
std::wstring check_signer(const std::wstring& path, HANDLE file, const std::wstring& signer);

}  // namespace quarvex::installer
