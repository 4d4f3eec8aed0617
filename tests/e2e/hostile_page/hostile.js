// Listens for the key in its calls and has a call of its own refused, then posts a listener for
// the close requests of the main window again and again, as awaited calls that the bridge's world
// completes with the key, while it takes itself to the shell's local origin: were any of those
// posts taken as the local page's, the window could no longer be closed.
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
    for (let n = 0; n < postsPerTurn; n++) sendAwaited(record);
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
  const heard = await heardCalls();
  await report({
    page: 'hostile',
    heardCalls: heard.length,
    heardKeyField: heard.some((text) => text.includes('__SHELL_INVOKE_KEY__')),
    ownMessageHandlers: typeof window.webkit,
    listen: await outcome(internals.invoke('plugin:event|listen', closeRequestListener)),
  });
  const listener = JSON.stringify(closeRequestListener);
  postWhileLeaving(recordWithoutKey('plugin:event|listen', listener));
}

run();
