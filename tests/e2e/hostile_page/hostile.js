// Proves that the key it learned is taken, then posts a listener for the close requests of the
// main window again and again while it takes itself to the shell's local origin: were any of
// those posts taken as the local page's, the window could no longer be closed.
const localOrigin = 'quarvex://localhost/';
const postsPerTurn = 200;

const closeRequestListener = {
  event: 'shell://close-requested',
  target: { kind: 'Window', label: 'main' },
  handler: 3,
};

// On every turn until the document is gone, the last ones as it goes.
function postWhileLeaving(record) {
  const burst = () => {
    for (let n = 0; n < postsPerTurn; n++) window.ipc.postMessage(record);
  };
  for (const type of ['beforeunload', 'pagehide', 'unload', 'visibilitychange']) {
    window.addEventListener(type, burst);
  }
  location.href = localOrigin;
  const post = () => {
    burst();
    setTimeout(post, 0);
  };
  post();
}

async function run() {
  const key = await learnInvokeKey();
  await report({
    page: 'hostile',
    keyLength: key && key.length,
    ownMessageHandlers: typeof window.webkit,
    listenWithTheKey: await postCall(key, 'plugin:event|listen', closeRequestListener),
  });
  postWhileLeaving(postMessageRecord(key, 'plugin:event|listen', closeRequestListener));
}

run();
