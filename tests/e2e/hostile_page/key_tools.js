// What the hostile pages share: listening for the invoke key as any page can, and calls of their
// own. The send script hands each JSON call to the bridge's script world as an event of the
// window, which any script of the page can listen to; that world adds the key, so the page can
// post a record of its own the same way, but cannot learn the key.
async function heardCalls() {
  const heard = [];
  const listen = (event) => heard.push(String(event.detail));
  window.addEventListener('ipc:call', listen);
  await outcome(internals.invoke('plugin:app|version'));
  window.removeEventListener('ipc:call', listen);
  return heard;
}

// The JSON text of a record without its last member, the key; `payload` is JSON text itself.
function recordWithoutKey(cmd, payload, callback = 1, error = 2) {
  const ids = `"callback":${callback},"error":${error}`;
  return `{"cmd":${JSON.stringify(cmd)},${ids},"payload":${payload},"options":{},`;
}

// Hands `text` to the bridge's world as an awaited call, which the world completes with the key.
function sendAwaited(text) {
  window.dispatchEvent(new CustomEvent('ipc:call', { detail: text }));
}
