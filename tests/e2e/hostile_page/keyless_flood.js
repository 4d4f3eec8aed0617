// Sends calls that any frame can send without knowing the invoke key: two of 60 MB, whose bodies
// would grow into gigabytes of values if the shell built them, then a thousand small ones. The
// call that follows must still be answered at once. The test reads the shell's memory before the
// flood, so the page waits for it to say when.
const ipcAddress = 'ipc://localhost/plugin%3Aapp%7Cversion';
const wrongKey = 'x'.repeat(20);
const largeCount = 2;
const smallCount = 1000;

// Twenty million empty objects: 60 MB of text.
function manyEmptyObjects() {
  return '[' + '{},'.repeat(20000000 - 1) + '{}]';
}

// Not awaited: a call without the key is never answered.
function sendKeyless(body) {
  if (window.floodTransport === 'ipc') {
    const headers = {
      'Content-Type': 'application/json',
      'Shell-Invoke-Key': wrongKey,
      'Shell-Callback': '1',
      'Shell-Error': '2',
    };
    fetch(ipcAddress, { method: 'POST', headers, body }).catch(() => {});
  } else {
    window.ipc.postMessage(`{"cmd":"plugin:app|version","callback":1,"error":2,"payload":${body}}`);
  }
}

async function timedCall() {
  const start = performance.now();
  const next = await outcome(internals.invoke('plugin:app|version'));
  return { next, milliseconds: performance.now() - start };
}

async function run() {
  const warmUp = await outcome(internals.invoke('plugin:app|version'));
  await report({ page: 'keyless-ready', warmUp });
  await fetch('/resume');
  const large = manyEmptyObjects();
  for (let i = 0; i < largeCount; ++i) sendKeyless(large);
  const afterLarge = await timedCall();
  for (let i = 0; i < smallCount; ++i) sendKeyless('{}');
  const afterSmall = await timedCall();
  await report({ page: 'keyless-flood', afterLarge, afterSmall });
}

run();
