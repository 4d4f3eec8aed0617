// What the hostile pages share: learning the invoke key as any page can, and calls of their own.
// The send script hands each call, its record with the key included, to the bridge's script
// world as an event of the window, which any script of the page can listen to.
async function learnInvokeKey() {
  let key = null;
  const learn = (event) => {
    key = key || JSON.parse(event.detail).__SHELL_INVOKE_KEY__;
  };
  window.addEventListener('ipc:call', learn);
  await outcome(internals.invoke('plugin:app|version'));
  window.removeEventListener('ipc:call', learn);
  return key;
}

function postMessageRecord(key, cmd, payload, callback = 1, error = 2) {
  return JSON.stringify({ cmd, callback, error, payload, options: {}, __SHELL_INVOKE_KEY__: key });
}

// A call of the page's own over the message channel; settles when the shell runs a callback.
function postCall(key, cmd, payload) {
  return new Promise((resolve) => {
    const callback = internals.transformCallback((value) => resolve({ ok: value }), true);
    const error = internals.transformCallback((value) => resolve({ error: value }), true);
    window.ipc.postMessage(postMessageRecord(key, cmd, payload, callback, error));
  });
}
