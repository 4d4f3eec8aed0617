/*
 * Turns one engine-independent setting into the single WebView2 call that carries it.
 * apply_setting chooses by the setting's kind, unpacks the value and hands it to a helper, which
 * looks up the interface that owns the property. A missing newer interface counts as success,
 * while a failed call is returned as the error. Nothing is kept between calls, so a caller that
 * needs the same settings on another engine must apply them again.
 */
#include "platform/win32/webview2_settings.h"

#include "platform/win32/com_callback.h"
#include "platform/win32/com_text.h"
#include "platform/win32/wide_text.h"

namespace quarvex::platform::win32 {
namespace {

using window::EngineSetting;

// Calls `put` on the `Settings` interface of the web view's settings; success when the engine
// has no such interface.
template <typename Settings, typename Value>
util::Status put_setting(ICoreWebView2* webview, const IID& id, HRESULT (Settings::*put)(Value),
                         Value value) {
  // get_Settings yields the base interface. Later properties live on numbered interfaces of the
  // same object, so those are reached by a query.
  ComPtr<ICoreWebView2Settings> settings;
  if (util::Status got = check(webview->get_Settings(settings.GetAddressOf())); !got) return got;
  ComPtr<Settings> later = query<Settings>(settings.Get(), id);
  if (!later) return util::success();
  return check((later.Get()->*put)(value));
}

// Value is deduced from the member pointer and from the argument, and both must agree. A plain
// bool would clash with BOOL, hence the explicit TRUE or FALSE here and in the calls below.
util::Status put_flag(ICoreWebView2* webview, HRESULT (ICoreWebView2Settings::*put)(BOOL),
                      bool value) {
  return put_setting(webview, IID_ICoreWebView2Settings, put, value ? TRUE : FALSE);
}

// The color scheme belongs to the profile, so it reaches every web view sharing that profile. Any
// theme other than kDark becomes light; the engine's automatic choice is not used.
util::Status put_color_scheme(ICoreWebView2* webview, app::Theme theme) {
  auto webview13 = query<ICoreWebView2_13>(webview, IID_ICoreWebView2_13);
  if (!webview13) return util::success();
  ComPtr<ICoreWebView2Profile> profile;
  if (util::Status got = check(webview13->get_Profile(profile.GetAddressOf())); !got) return got;
  return check(profile->put_PreferredColorScheme(theme == app::Theme::kDark
                                                     ? COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK
                                                     : COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT));
}

util::Status put_background(ICoreWebView2Controller* controller, app::Color color) {
  auto controller2 = query<ICoreWebView2Controller2>(controller, IID_ICoreWebView2Controller2);
  if (!controller2) return util::success();
  // The engine's struct starts with alpha: alpha 255, red 16, green 32, blue 48 becomes {255, 16,
  // 32, 48}.
  return check(controller2->put_DefaultBackgroundColor(
      COREWEBVIEW2_COLOR{color.alpha, color.red, color.green, color.blue}));
}

}  // namespace

util::Status apply_setting(ICoreWebView2* webview, ICoreWebView2Controller* controller,
                           const window::WebViewSetting& setting) {
  // Unpacked on demand: std::get throws when the value holds another type, so only the cases that
  // carry a bool may call this.
  const auto flag = [&] { return std::get<bool>(setting.value); };
  switch (setting.setting) {
    case EngineSetting::kPreferredColorScheme:
      return put_color_scheme(webview, std::get<app::Theme>(setting.value));
    case EngineSetting::kDefaultBackgroundColor:
      return put_background(controller, std::get<app::Color>(setting.value));
    case EngineSetting::kStatusBar:
      return put_flag(webview, &ICoreWebView2Settings::put_IsStatusBarEnabled, flag());
    case EngineSetting::kDefaultContextMenus:
      return put_flag(webview, &ICoreWebView2Settings::put_AreDefaultContextMenusEnabled, flag());
    case EngineSetting::kZoomControl:
      return put_flag(webview, &ICoreWebView2Settings::put_IsZoomControlEnabled, flag());
    case EngineSetting::kDevTools:
      return put_flag(webview, &ICoreWebView2Settings::put_AreDevToolsEnabled, flag());
    case EngineSetting::kScript:
      return put_flag(webview, &ICoreWebView2Settings::put_IsScriptEnabled, flag());
    case EngineSetting::kUserAgent: {
      // A named string, because the pointer from c_str() must stay valid until the engine call
      // returns.
      const std::wstring agent = to_wide(std::get<std::string>(setting.value));
      return put_setting(webview, IID_ICoreWebView2Settings2,
                         &ICoreWebView2Settings2::put_UserAgent, agent.c_str());
    }
    case EngineSetting::kPinchZoom:
      return put_setting(webview, IID_ICoreWebView2Settings5,
                         &ICoreWebView2Settings5::put_IsPinchZoomEnabled, flag() ? TRUE : FALSE);
    case EngineSetting::kSwipeNavigation:
      return put_setting(webview, IID_ICoreWebView2Settings6,
                         &ICoreWebView2Settings6::put_IsSwipeNavigationEnabled,
                         flag() ? TRUE : FALSE);
    case EngineSetting::kNonClientRegionSupport:
      return put_setting(webview, IID_ICoreWebView2Settings9,
                         &ICoreWebView2Settings9::put_IsNonClientRegionSupportEnabled,
                         flag() ? TRUE : FALSE);
  }
  // A kind without a case above ends here, with no engine call made.
  return util::success();
}

}  // namespace quarvex::platform::win32
