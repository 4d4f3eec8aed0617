Object.defineProperty(window.__SHELL_INTERNALS__, 'metadata', {
  value: {
    currentWindow: { label: __SLOT_WINDOW_LABEL__ },
    currentWebview: { label: __SLOT_WEBVIEW_LABEL__ },
  },
});
