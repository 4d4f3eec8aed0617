/*
 * Starts the web engine in two steps, one after the other on the calling thread: first the
 * environment, then a controller made from it in the host window. Each step passes the engine a
 * handler and waits in await() until that handler has filled a shared Completion or the wait has
 * failed. The first failure ends the start and comes back as an error; codes from the two creation
 * calls and their handlers are worded by engine_start_error().
 */
#include "platform/win32/engine_start.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/com_text.h"
#include "platform/win32/engine_start_error.h"
#include "platform/win32/engine_wait.h"
#include "platform/win32/environment_options.h"
#include "platform/win32/webview2_loader.h"
#include "window/engine_wait_limit.h"

namespace quarvex::platform::win32 {
namespace {

// What a completion handler delivered: the engine's code and, on success, its object.
template <typename Object>
struct Completion {
  // Empty until the handler runs. A value, success or failure, is what ends the wait in await().
  std::optional<HRESULT> result;
  ComPtr<Object> object;
};

// Waits for `completion` (`awaited` names it in the report of an engine that never completes),
// unless the call that should raise it failed already.
template <typename Object>
util::Result<ComPtr<Object>> await(HRESULT started, const Completion<Object>& completion,
                                   std::string_view awaited) {
  // A call that failed at once need not raise its handler, so waiting could just run out the limit
  // and hide the real code.
  if (FAILED(started)) return engine_start_error(started);
  // The engine calls the handler through this thread's message queue, so the wait has to dispatch
  // messages: merely blocking would keep the completion from arriving.
  if (util::Status waited = dispatch_until([&] { return completion.result.has_value(); }, awaited,
                                           window::kEngineWaitLimit);
      !waited) {
    return waited.error();
  }
  if (FAILED(*completion.result)) return engine_start_error(*completion.result);
  // Success without an object counts as a failure too, so that callers can use the returned
  // pointer without a null check.
  if (!completion.object) return hresult_error(E_POINTER);
  return completion.object;
}

// The engine keeps the handler, and may call it after a wait that ended early: the handler
// shares the completion rather than pointing into the waiting frame.
template <typename Handler, typename Object>
ComPtr<Handler> completion_handler(const IID& id,
                                   const std::shared_ptr<Completion<Object>>& completion) {
  return make_callback<Handler>(id, [completion](HRESULT result, Object* object) {
    completion->result = result;
    // The assignment takes a reference of its own, which keeps the object alive once the engine's
    // call has returned.
    completion->object = object;
    return S_OK;
  });
}

util::Result<ComPtr<ICoreWebView2Environment>> create_environment(
    const window::EngineEnvironment& environment) {
  const WebView2Loader* loader = webview2_loader();
  if (loader == nullptr) return util::Error{"the web view loader is missing"};
  auto options = adopt<ICoreWebView2EnvironmentOptions>(new EnvironmentOptions(environment));
  // Held in a local because its c_str() is passed on below and must stay valid during that call.
  // Without a folder the loader gets null, not an empty string.
  const std::optional<std::wstring> folder =
      environment.user_data_folder ? std::optional(environment.user_data_folder->wstring())
                                   : std::nullopt;
  auto completion = std::make_shared<Completion<ICoreWebView2Environment>>();
  auto handler = completion_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, completion);
  const HRESULT started = loader->create_environment(nullptr, folder ? folder->c_str() : nullptr,
                                                     options.Get(), handler.Get());
  return await(started, *completion, "creating its environment");
}

util::Result<ComPtr<ICoreWebView2Controller>> create_controller(
    ICoreWebView2Environment* environment, HWND host, bool in_private) {
  auto environment10 =
      query<ICoreWebView2Environment10>(environment, IID_ICoreWebView2Environment10);
  // There is no fallback to the plain creation call: it takes no options, so the in-private choice
  // would be lost.
  if (!environment10) return hresult_error(E_NOINTERFACE);
  ComPtr<ICoreWebView2ControllerOptions> options;
  if (util::Status made =
          check(environment10->CreateCoreWebView2ControllerOptions(options.GetAddressOf()));
      !made) {
    return made.error();
  }
  // Set before the options are handed over, and a failure ends the start, so a view meant to be
  // private is not opened as an ordinary one.
  if (util::Status put = check(options->put_IsInPrivateModeEnabled(in_private ? TRUE : FALSE));
      !put) {
    return put.error();
  }
  auto completion = std::make_shared<Completion<ICoreWebView2Controller>>();
  auto handler = completion_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, completion);
  const HRESULT started =
      environment10->CreateCoreWebView2ControllerWithOptions(host, options.Get(), handler.Get());
  return await(started, *completion, "creating the web view");
}

}  // namespace

util::Result<EngineStart> start_engine(const window::EngineEnvironment& environment, HWND host) {
  // The order is fixed, as the controller is created from the environment. If the second step
  // fails, `created` lets go of the environment on return.
  auto created = create_environment(environment);
  if (!created) return created.error();
  auto controller = create_controller(created.value().Get(), host, environment.in_private);
  if (!controller) return controller.error();
  return EngineStart{std::move(created).value(), std::move(controller).value()};
}

}  // namespace quarvex::platform::win32
