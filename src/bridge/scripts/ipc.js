Object.defineProperty(window.__SHELL_INTERNALS__, 'ipc', {
  value: Object.freeze(function ipc(message) {
    window.__SHELL_INTERNALS__.postMessage(message);
  }),
});
