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

std::wstring no_valid_signature(LONG status) {
  return L"it has no valid signature (" + hex(status) + L")";
}

CRYPT_PROVIDER_SGNR* first_signer(HANDLE state) {
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
  return provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
}

std::wstring signer_name(CRYPT_PROVIDER_SGNR* signer) {
  CRYPT_PROVIDER_CERT* certificate = WTHelperGetProvCertFromChain(signer, 0);
  if (certificate == nullptr) return {};
  wchar_t name[256] = {};
  CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256);
  return name;
}

// Windows' WinVerifyTrust already refuses a signer whose certificate chain does not end at a
// trusted root. Wine's accepts a chain that stops short of any root or ends at an untrusted one,
// so the chain the verification built is held to the Authenticode policy here as well: on
// Windows this refuses nothing that WinVerifyTrust accepted.
LONG chain_error(CRYPT_PROVIDER_SGNR* signer) {
  const CERT_CHAIN_CONTEXT* chain = signer->pChainContext;
  if (chain == nullptr) return TRUST_E_NOSIGNATURE;
  // Wine's policy check overlooks a chain that reaches no root.
  if (chain->TrustStatus.dwErrorStatus & CERT_TRUST_IS_PARTIAL_CHAIN) return CERT_E_CHAINING;
  CERT_CHAIN_POLICY_PARA policy = {};
  policy.cbSize = sizeof policy;
  CERT_CHAIN_POLICY_STATUS status = {};
  status.cbSize = sizeof status;
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_AUTHENTICODE, chain, &policy, &status)) {
    return TRUST_E_FAIL;
  }
  return static_cast<LONG>(status.dwError);
}

// Why the signature that WinVerifyTrust accepted does not do, or nothing.
std::wstring signer_failure(HANDLE state, const std::wstring& expected) {
  CRYPT_PROVIDER_SGNR* signer = first_signer(state);
  if (signer == nullptr) return no_valid_signature(TRUST_E_NOSIGNATURE);
  if (const LONG error = chain_error(signer); error != ERROR_SUCCESS) {
    return L"its signature does not lead to a trusted root (" + hex(error) + L")";
  }
  const std::wstring found = signer_name(signer);
  if (found != expected) return L"it is signed by \"" + found + L"\", not by \"" + expected + L"\"";
  return {};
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
  const std::wstring failure = status == ERROR_SUCCESS ? signer_failure(trust.hWVTStateData, signer)
                                                       : no_valid_signature(status);
  trust.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(no_window, &action, &trust);
  return failure;
}

}  // namespace quarvex::installer
