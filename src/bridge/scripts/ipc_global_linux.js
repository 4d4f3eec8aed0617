// The string goes to the bridge's own script world as an event of this window; that world adds
// this document's token and address and hands both to the shell. Page code has no message handler
// of its own to post to. What this uses of the page's globals is taken before any page code runs.
// The token is drawn in the bridge's world, which offers it to this one as a cancelable event;
// taking it cancels the event. Whichever of the two scripts runs first, the other finds it ready:
// this one asks once, and that world offers once more if its first offer was not taken. Both
// run before any page code, which so never sees the token go by.
(function () {
  const giveDocumentToken = __SLOT_DOCUMENT_REPLY__;
  const toText = String;
  const CustomEventOfDocument = CustomEvent;
  const dispatchOnWindow = window.dispatchEvent.bind(window);
  const tokenEvent = __SLOT_DOCUMENT_TOKEN_EVENT__;
  const takeToken = (event) => {
    if (typeof event.detail !== 'string') return;
    window.removeEventListener(tokenEvent, takeToken);
    event.preventDefault();
    giveDocumentToken(event.detail);
  };
  window.addEventListener(tokenEvent, takeToken);
  dispatchOnWindow(new CustomEventOfDocument(__SLOT_DOCUMENT_TOKEN_REQUEST_EVENT__));
  const eventInit = (message) => ({ __proto__: null, detail: toText(message) });
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: (message) =>
        dispatchOnWindow(new CustomEventOfDocument(__SLOT_HANDLER_NAME__, eventInit(message))),
    }),
  });
})();
