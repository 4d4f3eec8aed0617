(function () {
  const registryName = '__internal_unstable_listeners_object_id__';
  if (!Object.hasOwn(window, registryName)) {
    Object.defineProperty(window, registryName, { value: Object.create(null) });
  }
  const registry = window[registryName];
  if (!Object.hasOwn(registry, __SLOT_EVENT__)) {
    Object.defineProperty(registry, __SLOT_EVENT__, { value: Object.create(null) });
  }
  Object.defineProperty(registry[__SLOT_EVENT__], __SLOT_EVENT_ID__, {
    value: { target: __SLOT_TARGET__, handlerId: __SLOT_HANDLER_ID__ },
    configurable: true,
  });
})();
