#pragma once

#include <windows.h>

#include <string>

namespace quarvex::installer {

// Writes what a GET of `address` answers into `file`, following the redirects that WinHTTP
// follows by default (none from HTTPS down to HTTP). Returns why it failed, or nothing.
std::wstring download(const std::wstring& address, HANDLE file);

}  // namespace quarvex::installer
