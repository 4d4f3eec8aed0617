#include "signature_check.h"

#include <softpub.h>
#include <wintrust.h>

#include <cstdio>

namespace quarvex::installer {
namespace {

std::wstring hex(LONG code) {
  wchar_t text[16];
  std::swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(code));
  return text;
}

std::wstring signer_name(HANDLE state) {
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
  CRYPT_PROVIDER_SGNR* signer =
      provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
  CRYPT_PROVIDER_CERT* certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
  if (certificate == nullptr) return {};
  wchar_t name[256] = {};
  CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256);
  return name;
}

}  // namespace

std::wstring check_signer(const std::wstring& path, HANDLE file, const std::wstring& signer) {
  WINTRUST_FILE_INFO file_info = {};
  file_info.cbStruct = sizeof file_info;
  file_info.pcwszFilePath = path.c_str();
  file_info.hFile = file;
  WINTRUST_DATA trust = {};
  trust.cbStruct = sizeof trust;
  trust.dwUIChoice = WTD_UI_NONE;
  trust.fdwRevocationChecks = WTD_REVOKE_NONE;
  trust.dwUnionChoice = WTD_CHOICE_FILE;
  trust.pFile = &file_info;
  trust.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const auto no_window = static_cast<HWND>(INVALID_HANDLE_VALUE);
  const LONG status = WinVerifyTrust(no_window, &action, &trust);
  const std::wstring found = status == ERROR_SUCCESS ? signer_name(trust.hWVTStateData) : L"";
  trust.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(no_window, &action, &trust);
  if (status != ERROR_SUCCESS) return L"it has no valid signature (" + hex(status) + L")";
  if (found != signer) return L"it is signed by \"" + found + L"\", not by \"" + signer + L"\"";
  return {};
}

}  // namespace quarvex::installer
