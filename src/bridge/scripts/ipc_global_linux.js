// The string goes to the bridge's own script world as an event of this window; that world adds
// this document's address and hands both to the shell. Page code has no message handler of its
// own to post to.
Object.defineProperty(window, 'ipc', {
  value: Object.freeze({
    postMessage: (message) =>
      window.dispatchEvent(new CustomEvent(__SLOT_HANDLER_NAME__, { detail: String(message) })),
  }),
});
