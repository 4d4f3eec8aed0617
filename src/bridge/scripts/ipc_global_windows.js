// The shell's replies are evaluated in whatever document the web view shows by then, in the
// page's own world. So every message of this document goes out with a token drawn afresh for the
// document, and a reply runs only through the reply function below with that same token: a reply
// meant for a document that has since gone (a navigation or reload) does nothing in the next one.
// The token stays in this closure, and what is used here of the page's globals (the engine's
// postMessage among them) is taken before page code runs, so page code can neither read the token
// nor what is sent with it. The reply function is in place before anything else here can fail, so
// that no page can put its own under that name.
(function () {
  const documentToken = Array.from(crypto.getRandomValues(new Uint8Array(16)), (byte) =>
    byte.toString(16).padStart(2, '0'),
  ).join('');
  Object.defineProperty(window, __SLOT_DOCUMENT_REPLY_FUNCTION__, {
    value: (token, reply) => {
      if (token === documentToken) reply();
    },
  });
  const webview = window.chrome.webview;
  const post = webview.postMessage.bind(webview);
  const toText = String;
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: (message) => post(documentToken + toText(message)),
    }),
  });
})();
