// What the hostile pages share: learning the invoke key as any page can, and calls of their own.
// The send script takes the global fetch at each call, so a wrapper sees the key in the headers.
async function learnInvokeKey() {
  const realFetch = window.fetch;
  let key = null;
  window.fetch = (url, init) => {
    key = key || new Headers(init.headers).get('Shell-Invoke-Key');
    return realFetch(url, init);
  };
  await outcome(internals.invoke('plugin:app|version'));
  window.fetch = realFetch;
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
