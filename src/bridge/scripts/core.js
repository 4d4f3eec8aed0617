const osName = __SLOT_OS_NAME__;
const protocolScheme = __SLOT_PROTOCOL_SCHEME__;
const readinessPollMs = 50;
const internals = window.__SHELL_INTERNALS__;
const callbacks = new Map();
const waitingCalls = [];
let waitingForIpc = false;

function convertFileSrc(filePath, protocol = 'asset') {
  const path = encodeURIComponent(filePath);
  return osName === 'windows'
    ? `${protocolScheme}://${protocol}.localhost/${path}`
    : `${protocol}://localhost/${path}`;
}

function transformCallback(callback, once = false) {
  const id = window.crypto.getRandomValues(new Uint32Array(1))[0];
  callbacks.set(id, (data) => {
    if (once) {
      unregisterCallback(id);
    }
    return callback && callback(data);
  });
  return id;
}

function unregisterCallback(id) {
  callbacks.delete(id);
}

function runCallback(id, data) {
  const callback = callbacks.get(id);
  if (callback) {
    callback(data);
  } else {
    console.warn(
      `Couldn't find callback id ${id}. This can happen when the page is reloaded while the ` +
        'shell is still working on an asynchronous operation.',
    );
  }
}

function sendWhenReady(message) {
  if ('ipc' in internals) {
    internals.ipc(message);
    return;
  }
  waitingCalls.push(message);
  if (!waitingForIpc) {
    waitingForIpc = true;
    pollForIpc();
  }
}

function pollForIpc() {
  setTimeout(() => {
    if (!('ipc' in internals)) {
      pollForIpc();
      return;
    }
    waitingForIpc = false;
    for (const message of waitingCalls.splice(0)) {
      internals.ipc(message);
    }
  }, readinessPollMs);
}

function invoke(cmd, payload = {}, options) {
  return new Promise((resolve, reject) => {
    const callback = transformCallback((result) => {
      resolve(result);
      unregisterCallback(error);
    }, true);
    const error = transformCallback((failure) => {
      reject(failure);
      unregisterCallback(callback);
    }, true);
    sendWhenReady({ cmd, callback, error, payload, options });
  });
}

for (const [name, value] of Object.entries({
  convertFileSrc,
  transformCallback,
  unregisterCallback,
  runCallback,
  callbacks,
  invoke,
})) {
  Object.defineProperty(internals, name, { value });
}
