function unregisterListener(event, eventId) {
  const registry = window.__internal_unstable_listeners_object_id__;
  if (!registry || !Object.hasOwn(registry, event)) {
    return;
  }
  const listener = registry[event][eventId];
  if (listener) {
    window.__SHELL_INTERNALS__.unregisterCallback(listener.handlerId);
  }
}

const eventPluginInternals = {};
Object.defineProperty(eventPluginInternals, 'unregisterListener', { value: unregisterListener });
Object.defineProperty(window, '__SHELL_EVENT_PLUGIN_INTERNALS__', { value: eventPluginInternals });
