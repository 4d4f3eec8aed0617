// The shell's replies are evaluated in whatever document the web view shows by then, in the
// page's own world. So every message of this document goes out with a token drawn afresh for the
// document, and a reply runs only through the reply function with that same token: a reply
// meant for a document that has since gone (a navigation or reload) does nothing in the next one.
// The token stays in the closures of the bridge's scripts, and what is used here of the page's
// globals (the engine's postMessage among them) is taken before page code runs, so page code can
// neither read the token nor what is sent with it.
(function () {
  const giveDocumentToken = __SLOT_DOCUMENT_REPLY__;
  const documentToken = Array.from(crypto.getRandomValues(new Uint8Array(16)), (byte) =>
    byte.toString(16).padStart(2, '0'),
  ).join('');
  giveDocumentToken(documentToken);
  const webview = window.chrome.webview;
  const post = webview.postMessage.bind(webview);
  const toText = String;
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: (message) => post(documentToken + toText(message)),
    }),
  });
})();
