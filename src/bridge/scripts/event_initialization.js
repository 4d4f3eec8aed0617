Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
  value: function deliverEvent(eventRecord, eventIds) {
    const registry = window.__internal_unstable_listeners_object_id__;
    if (!registry || !Object.hasOwn(registry, eventRecord.event)) {
      return;
    }
    const listeners = registry[eventRecord.event];
    for (const id of eventIds) {
      const listener = listeners[id];
      if (listener) {
        eventRecord.id = id;
        window.__SHELL_INTERNALS__.runCallback(listener.handlerId, eventRecord);
      }
    }
  },
});
