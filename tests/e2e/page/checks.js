// Calls the bridge the way a hosted page can, and posts what it saw to the test server.
const internals = window.__SHELL_INTERNALS__;
const ipcAddress = 'ipc://localhost/';
const wrongKey = 'not-the-invoke-key';

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function outcome(promise) {
  try {
    return { ok: await promise };
  } catch (error) {
    return { error: String(error) };
  }
}

async function settlesWithin(promise, ms) {
  const settled = promise.then(
    () => 'resolved',
    () => 'rejected',
  );
  return Promise.race([settled, sleep(ms).then(() => 'pending')]);
}

async function crafted(method, headers, body) {
  try {
    const response = await fetch(ipcAddress + 'plugin%3Aapp%7Cversion', { method, headers, body });
    return { status: response.status, text: await response.text() };
  } catch (error) {
    return { error: String(error) };
  }
}

const validHeaders = {
  'Content-Type': 'application/json',
  'Shell-Invoke-Key': wrongKey,
  'Shell-Callback': '1',
  'Shell-Error': '2',
};

// Counts the calls that the page hands to the bridge's world as awaited messages while `run`
// runs: calls with JSON arguments travel that way, binary arguments on the ipc protocol. The page
// hears them as events of its window; it cannot see the bridge's own fetches.
async function withAwaitedCallCount(run) {
  let awaitedCalls = 0;
  const count = () => {
    awaitedCalls += 1;
  };
  window.addEventListener('ipc:call', count);
  try {
    return { value: await run(), awaitedCalls };
  } finally {
    window.removeEventListener('ipc:call', count);
  }
}

async function refusals() {
  return {
    binaryArgument: await outcome(internals.invoke('plugin:window|title', new Uint8Array([1, 2]))),
    title: await outcome(internals.invoke('plugin:window|title')),
    log: await outcome(internals.invoke('plugin:log|log', { level: 1, message: 'x' })),
    listen: await outcome(internals.invoke('plugin:event|listen', { event: 'x', handler: 1 })),
    appCommand: await outcome(internals.invoke('greet')),
    channelFetch: await outcome(internals.invoke('plugin:__SHELL_CHANNEL__|fetch')),
    // Its refusal names it, long enough to come back as a long answer.
    longCommand: await outcome(internals.invoke(`plugin:window|${'x'.repeat(20000)}`)),
  };
}

async function craftedFetches() {
  const withHeaders = (changes) => ({ ...validHeaders, ...changes });
  const withoutKey = withHeaders({});
  delete withoutKey['Shell-Invoke-Key'];
  return {
    get: await crafted('GET'),
    missingKey: await crafted('POST', withoutKey, '{}'),
    badCallback: await crafted('POST', withHeaders({ 'Shell-Callback': 'one' }), '{}'),
    badType: await crafted('POST', withHeaders({ 'Content-Type': 'text/plain' }), '{}'),
    // Read as no content type, it would go on to the key check and never be answered.
    charsetType: await Promise.race([
      crafted('POST', withHeaders({ 'Content-Type': 'application/json; charset=utf-8' }), '{}'),
      sleep(1500).then(() => 'pending'),
    ]),
    badJson: await crafted('POST', withHeaders({}), '{'),
    // As the engine passes header values on: the space and the tab are characters of a header
    // string, DEL and bytes above 0x7E are not.
    headerValues: {
      space: await crafted('POST', withHeaders({ 'Shell-Callback': '1 2' }), '{}'),
      tab: await crafted('POST', withHeaders({ 'Shell-Callback': '1\t2' }), '{}'),
      del: await crafted('POST', withHeaders({ 'Shell-Callback': '1\x7f' }), '{}'),
      aboveAscii: await crafted('POST', withHeaders({ 'Shell-Callback': '1\xe9' }), '{}'),
    },
    wrongKey: await settlesWithin(
      fetch(ipcAddress + 'plugin%3Aapp%7Cversion', {
        method: 'POST',
        headers: validHeaders,
        body: '{}',
      }),
      1500,
    ),
  };
}

async function report(findings) {
  await fetch('/report', { method: 'POST', body: JSON.stringify(findings) });
}

async function runChecks() {
  const findings = {
    page: location.pathname,
    storedBefore: localStorage.getItem('visits'),
    isShell: window.isShell === true,
    labels: [internals.metadata.currentWindow.label, internals.metadata.currentWebview.label],
    ...(await withAwaitedCallCount(refusals).then(({ value, awaitedCalls }) => ({
      refusals: value,
      awaitedCalls,
    }))),
    windowOpen: String(window.open('/opened')),
  };
  if (location.pathname === '/') {
    findings.crafted = await craftedFetches();
  } else {
    findings.ipcFetchBlocked = 'error' in (await crafted('GET'));
  }
  localStorage.setItem('visits', String(Number(localStorage.getItem('visits')) + 1));
  document.title = 'set by the page';
  await report(findings);
  if (location.pathname === '/') {
    // Replacing keeps the history at one entry, so that window.close() is still heard.
    location.replace('/csp');
  } else {
    window.close();
  }
}

runChecks();
