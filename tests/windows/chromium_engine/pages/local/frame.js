// A frame of another origin inside the local page (a data: document, whose origin is opaque)
// tells the page what of the bridge it can see: the globals and the text of every script
// function and string it holds, where an invoke key would show.
function visibleTexts() {
  const texts = [];
  for (const name of Object.getOwnPropertyNames(window)) {
    let value;
    try {
      value = window[name];
    } catch {
      continue;
    }
    if (typeof value === 'string') texts.push(value);
    if (typeof value === 'function') {
      const source = Function.prototype.toString.call(value);
      if (!source.includes('[native code]')) texts.push(source);
    }
  }
  for (const script of document.scripts) texts.push(script.text);
  return texts.join('\n');
}

parent.postMessage(
  {
    page: 'frame',
    origin: self.origin,
    engine: typeof (window.chrome && window.chrome.webview),
    internals: typeof window.__SHELL_INTERNALS__,
    ipc: typeof window.ipc,
    texts: visibleTexts(),
  },
  '*',
);
