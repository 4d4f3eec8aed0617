Object.defineProperty(window, 'ipc', {
  value: Object.freeze({
    postMessage: (message) => window.webkit.messageHandlers[__SLOT_HANDLER_NAME__].postMessage(message),
  }),
});
