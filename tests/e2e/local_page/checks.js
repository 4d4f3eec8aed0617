// Calls the commands a local page is granted, and posts what it saw to the test server.
const largeResultLength = 1024 * 1024;

async function listenToWindow(event, onEvent) {
  const handler = internals.transformCallback((record) => onEvent(record.payload));
  return outcome(
    internals.invoke('plugin:event|listen', {
      event,
      target: { kind: 'Window', label: 'main' },
      handler,
    }),
  );
}

// A path is answered normalized, and one without dots or repeated slashes unchanged: the
// largest result a local page can ask of the shell.
async function largeResult() {
  const path = '/' + 'x'.repeat(largeResultLength - 1);
  const answer = await outcome(internals.invoke('plugin:path|normalize', { path }));
  if (!('ok' in answer)) return answer;
  return { length: answer.ok.length, whole: answer.ok === path };
}

// Text that a careless conversion would change: line and paragraph separators, a character
// outside the basic plane, a quote and a backslash; short, and long enough to be answered by a
// call instead of the engine's reply.
async function textResult(repeat) {
  const path = '/' + 'a\u2028b\u2029c\u{1F600}"\\'.repeat(repeat);
  const answer = await outcome(internals.invoke('plugin:path|normalize', { path }));
  return { same: answer.ok === path, length: path.length, answer: String(answer.ok).slice(0, 40) };
}

// Only a user gesture lets window.open reach the shell; without one the engine blocks it itself.
function reportWindowOpen() {
  const userGesture = navigator.userActivation.isActive;
  report({ page: 'window-open', userGesture, windowOpen: String(window.open('about:blank')) });
}

async function runChecks() {
  document.getElementById('open').addEventListener('click', reportWindowOpen);
  // Calls with JSON arguments travel as awaited messages: none of them fetches from the ipc
  // address, so the policy blocks nothing.
  const ipcFetches = blockIpcFetches();
  const findings = {
    page: 'local',
    origin: location.origin,
    version: await outcome(internals.invoke('plugin:app|version')),
    title: await outcome(internals.invoke('plugin:window|title', { label: 'main' })),
    innerSize: await outcome(internals.invoke('plugin:window|inner_size', { label: 'main' })),
    listenResize: await listenToWindow('shell://resize', (size) =>
      report({ page: 'resize', size }),
    ),
    listenDrop: await listenToWindow('shell://drag-drop', (drop) =>
      report({ page: 'drag-drop', drop }),
    ),
    largeResult: await largeResult(),
    textResult: await textResult(1),
    longTextResult: await textResult(4096),
    ipcFetches: ipcFetches.count,
  };
  // Accepting the drag is what would let a drop reach the page, were it not taken over.
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', () => report({ page: 'page-drop' }));
  await report(findings);
}

runChecks();
