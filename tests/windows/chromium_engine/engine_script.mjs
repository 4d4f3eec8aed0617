// The engine's own document script, run before any script the program adds and in every frame:
// `window.chrome.webview` with `postMessage` and its `message` event, `window.close()` as a
// request to the program, and `window.open` that asks the program first. Messages leave through a
// DevTools binding whose calls Chromium reports with the calling context, from which the relay
// takes the sender's frame and address itself: nothing the page writes names the sender.
export const BINDING = '__chromiumEngineMessage';

// What the page's window.open gets as the program's answer (see `openScript`).
export const OPEN_HANDLED = '1';
export const OPEN_NOT_HANDLED = '0';
// Told after a window.open the program left to Chromium has returned.
export const OPEN_RETURNED = 'o';

// Chromium makes a window.open's window before DevTools hears of it, so the program's decision
// has to come first: the page's call stops in a prompt, which only the relay answers (it knows
// the prompt by `prefix`, which no page script can read), and returns null for a handled request
// without calling Chromium's window.open at all. A target that names an existing browsing context
// of the page's own is Chromium's alone: no new window. An address that does not parse is left to
// Chromium's window.open to refuse. A prompt that is not shown (a sandboxed frame without modals,
// a document being unloaded) leaves the call to Chromium, whose new target is then held instead.
function openScript(prefix) {
  return `
  const chromiumOpen = window.open;
  const showPrompt = window.prompt;
  const apply = Reflect.apply;
  const Address = URL;
  const sameWindow = /^_(self|parent|top)$/i;
  const requested = (address) =>
    address === undefined || address === ''
      ? 'about:blank'
      : new Address(String(address), document.baseURI).href;
  window.open = function open(...request) {
    if (sameWindow.test(String(request[1] ?? ''))) return apply(chromiumOpen, window, request);
    let address;
    try {
      address = requested(request[0]);
    } catch {
      return apply(chromiumOpen, window, request);
    }
    const answer = apply(showPrompt, window, [${JSON.stringify(prefix)} + address]);
    if (answer === '${OPEN_HANDLED}') return null;
    try {
      return apply(chromiumOpen, window, request);
    } finally {
      if (answer === '${OPEN_NOT_HANDLED}') send('${OPEN_RETURNED}');
    }
  };`;
}

export const engineScript = (openPrefix) => `(() => {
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
  }${openScript(openPrefix)}
})();`;

// Runs in the top document to hand it a message posted by the program.
export function deliveryScript(json) {
  return `(() => {
    const webview = window.chrome && window.chrome.webview;
    if (webview) webview.dispatchEvent(new MessageEvent('message', { data: ${json} }));
  })()`;
}
