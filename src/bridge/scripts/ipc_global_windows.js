Object.defineProperty(window, 'ipc', {
  value: Object.freeze({
    postMessage: (message) => window.chrome.webview.postMessage(message),
  }),
});
