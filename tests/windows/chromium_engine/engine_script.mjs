// The engine's own document script, run before any script the program adds and in every frame:
// `window.chrome.webview` with `postMessage` and its `message` event, and `window.close()` as a
// request to the program. Messages leave through a DevTools binding whose calls Chromium reports
// with the calling context, from which the relay takes the sender's frame and address itself:
// nothing the page writes names the sender.
export const BINDING = '__chromiumEngineMessage';

export const engineScript = `(() => {
  const send = globalThis.${BINDING};
  if (typeof send !== 'function') return;
  delete globalThis.${BINDING};
  // Taken before any page script runs, as the real engine's serialization is out of page code's
  // reach: a page's own JSON.stringify must not see what is posted.
  const stringify = JSON.stringify;
  const webview = new EventTarget();
  webview.postMessage = (message) => {
    const json = stringify(message);
    send('m' + (json === undefined ? 'null' : json));
  };
  Object.freeze(webview);
  if (typeof window.chrome !== 'object' || window.chrome === null) {
    Object.defineProperty(window, 'chrome', { value: {}, configurable: true, writable: true });
  }
  Object.defineProperty(window.chrome, 'webview', { value: webview, enumerable: true });
  // Only a hint: the relay reads the state itself.
  document.addEventListener('fullscreenchange', () => send('f'), true);
  // Chromium lets a script close only a window it opened or one without history, and then the
  // page is gone; the engine asks its program instead, whatever the history.
  if (window === window.top) {
    Object.defineProperty(window, 'close', {
      value: function close() {
        send('c');
      },
      configurable: true,
      writable: true,
    });
  }
})();`;

// Runs in the top document to hand it a message posted by the program.
export function deliveryScript(json) {
  return `(() => {
    const webview = window.chrome && window.chrome.webview;
    if (webview) webview.dispatchEvent(new MessageEvent('message', { data: ${json} }));
  })()`;
}
