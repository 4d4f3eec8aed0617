#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <utility>

namespace quarvex::platform::win32 {

using Microsoft::WRL::ComPtr;

// An engine handler interface (IUnknown and one Invoke method) answered by a C++ function.
template <typename Interface, typename Invoke = decltype(&Interface::Invoke)>
class ComCallback;

template <typename Interface, typename... Args>
class ComCallback<Interface, HRESULT (Interface::*)(Args...)> final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;

  ComCallback(const IID& id, Function function) : id_(id), function_(std::move(function)) {}
  ComCallback(const ComCallback&) = delete;
  ComCallback& operator=(const ComCallback&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (!IsEqualIID(id, IID_IUnknown) && !IsEqualIID(id, id_)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

 private:
  ~ComCallback() = default;

  std::atomic<ULONG> references_{1};
  const IID& id_;
  Function function_;
};

// Takes over the one reference a new object starts with. Not ComPtr::Attach: the toolchain's
// ComPtr takes a reference of its own there, and every object so made would never be freed.
template <typename Interface>
ComPtr<Interface> adopt(Interface* created) {
  ComPtr<Interface> owned(created);
  if (created != nullptr) created->Release();
  return owned;
}

// `id` is the interface's IID from the SDK header; the engine takes references of its own.
template <typename Interface, typename Function>
ComPtr<Interface> make_callback(const IID& id, Function function) {
  return adopt<Interface>(new ComCallback<Interface>(id, std::move(function)));
}

// The `Wanted` interface of `object`; empty when the object lacks it (an older engine).
template <typename Wanted>
ComPtr<Wanted> query(IUnknown* object, const IID& id) {
  ComPtr<Wanted> wanted;
  if (object != nullptr)
    object->QueryInterface(id, reinterpret_cast<void**>(wanted.GetAddressOf()));
  return wanted;
}

}  // namespace quarvex::platform::win32
