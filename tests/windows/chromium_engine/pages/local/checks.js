// The shell's own page, served through the engine's web resource requests: dispatched calls with
// JSON and binary bodies, a large result, the window's events (size, focus, close request), a
// window.open, a frame of another origin, and, after the page's process was killed and the page
// came back, calls over both transports.
const documentId = crypto.randomUUID();
// Kept by the engine's storage, which outlives a page process.
const load = Number(sessionStorage.getItem('loads')) + 1;
sessionStorage.setItem('loads', String(load));
const mebibyte = 1024 * 1024;

// A page served through the engine's resource requests counts as public address space in
// Chromium, which keeps its requests from the loopback test server: its reports go to the
// engine's record of the console instead.
function reportToEngine(findings) {
  console.warn(`report ${JSON.stringify(findings)}`);
}

function randomBytes(size) {
  const bytes = new Uint8Array(size);
  for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytes.subarray(at, at + 65536));
  return bytes;
}

function sameBytes(answer, sent) {
  if (!(answer instanceof ArrayBuffer) || answer.byteLength !== sent.byteLength) return false;
  const got = new Uint8Array(answer);
  return sent.every((byte, at) => got[at] === byte);
}

// Each size as a Uint8Array and as an ArrayBuffer, echoed by the program.
async function binaryEchoes() {
  const found = {};
  for (const size of [1, 3, 65537, mebibyte]) {
    const bytes = randomBytes(size);
    for (const [kind, body] of [['Uint8Array', bytes], ['ArrayBuffer', bytes.buffer]]) {
      const answer = await outcome(internals.invoke('echo', body));
      found[`${kind} ${size}`] = 'ok' in answer ? sameBytes(answer.ok, bytes) : answer;
    }
  }
  return found;
}

async function jsonEcho() {
  // Keys in order: the program's JSON writes them sorted.
  const sent = { nested: { x: null }, numbers: [1, -2.5, 1e300], text: 'a\u2028b\u2029c\u{1F600}"\\' };
  const answer = await outcome(internals.invoke('echo', sent));
  return 'ok' in answer ? JSON.stringify(answer.ok) === JSON.stringify(sent) : answer;
}

// A path of one separator and x's comes back with the system's separator.
async function largeResult() {
  const path = '/' + 'x'.repeat(mebibyte - 1);
  const answer = await outcome(internals.invoke('plugin:path|normalize', { path }));
  if (!('ok' in answer)) return answer;
  return { length: answer.ok.length, whole: answer.ok === '\\' + path.slice(1) };
}

function listen(event, onEvent) {
  const handler = internals.transformCallback((record) => onEvent(record.payload));
  return internals.invoke('plugin:event|listen', {
    event,
    target: { kind: 'Window', label: 'main' },
    handler,
  });
}

function reportFocus(focused) {
  reportToEngine({ page: 'focus', focused });
}

// Holds the first close request of the window, reports it and lets go.
async function holdOneCloseRequest() {
  const event = 'shell://close-requested';
  let eventId = null;
  const handler = internals.transformCallback(async () => {
    await internals.invoke('plugin:event|unlisten', { event, eventId });
    reportToEngine({ page: 'close-requested' });
  });
  eventId = await internals.invoke('plugin:event|listen', {
    event,
    target: { kind: 'Window', label: 'main' },
    handler,
  });
  return eventId;
}

// What becomes of the window a window.open makes: the program takes the request and opens
// nothing, so Chromium closes the popup it had made. Looked at once a frame for ten seconds.
function openedWindowFate() {
  const opened = window.open('about:blank');
  if (opened === null) return Promise.resolve('not made');
  const deadline = performance.now() + 10000;
  return new Promise((resolve) => {
    const look = () => {
      if (opened.closed) resolve('closed');
      else if (performance.now() > deadline) resolve('still open');
      else requestAnimationFrame(look);
    };
    look();
  });
}

// A frame of another origin: Chromium keeps this page from loopback servers, so the frame is a
// data: document (its origin is opaque) that runs one of the page's own files. It reports
// through the page.
function embedFrame() {
  addEventListener('message', (event) => {
    if (event.data && event.data.page === 'frame') reportToEngine(event.data);
  });
  const frame = document.createElement('iframe');
  const script = `<script src="${location.origin}/frame.js"></` + 'script>';
  frame.src = `data:text/html,${encodeURIComponent(script)}`;
  document.body.append(frame);
}

async function firstLoad() {
  const findings = {
    page: 'local',
    load,
    documentId,
    origin: location.origin,
    version: await outcome(internals.invoke('plugin:app|version')),
    bundleType: await outcome(internals.invoke('plugin:app|bundle_type')),
    jsonEcho: await jsonEcho(),
    binaryEchoes: await binaryEchoes(),
    largeResult: await largeResult(),
    listenResize: await outcome(listen('shell://resize', (size) => reportToEngine({ page: 'resize', size }))),
    listenFocus: await outcome(listen('shell://focus', () => reportFocus(true))),
    listenBlur: await outcome(listen('shell://blur', () => reportFocus(false))),
    holdClose: await outcome(holdOneCloseRequest()),
    openedWindow: await openedWindowFate(),
  };
  findings.key = await keyFromFetchedHeaders();
  embedFrame();
  reportToEngine(findings);
}

// Makes the ipc protocol fail in this document with a content policy that the page adds itself:
// the bridge's own fetch is out of page code's reach.
function failIpcFetches() {
  const policy = document.createElement('meta');
  policy.httpEquiv = 'Content-Security-Policy';
  policy.content = "connect-src 'self'";
  document.head.append(policy);
}

async function laterLoad() {
  const findings = { page: 'local', load, documentId, origin: location.origin };
  const echoed = await outcome(internals.invoke('echo', new Uint8Array([7, 8])));
  findings.ipcCall = 'ok' in echoed ? Array.from(new Uint8Array(echoed.ok)) : echoed;
  failIpcFetches();
  findings.postMessageCall = await outcome(internals.invoke('echo', { after: 'reload' }));
  reportToEngine(findings);
}

if (load === 1) firstLoad();
else laterLoad();
