// The string goes to the bridge's own script world as an event of this window; that world adds
// this document's address and hands both to the shell. Page code has no message handler of its
// own to post to. What this uses of the page's globals is taken before any page code runs.
(function () {
  const toText = String;
  const CustomEventOfDocument = CustomEvent;
  const dispatchOnWindow = window.dispatchEvent.bind(window);
  const eventInit = (message) => ({ __proto__: null, detail: toText(message) });
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: (message) =>
        dispatchOnWindow(new CustomEventOfDocument(__SLOT_HANDLER_NAME__, eventInit(message))),
    }),
  });
})();
