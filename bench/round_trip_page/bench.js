// The shell's calls as a page makes them. Served both from loopback (a remote page, whose calls
// are refused) and from the shell's own origin (a local page, whose calls are answered).
const internals = window.__SHELL_INTERNALS__;
const isLocal = location.protocol === 'quarvex:';
const largePath = '/' + 'x'.repeat(largeLength - 1);

function refusedInvoke() {
  return internals.invoke('plugin:window|title', { label: 'main' }).then(
    () => Promise.reject(new Error('the call was not refused')),
    () => undefined,
  );
}

function dispatchedInvoke() {
  return internals.invoke('plugin:app|version');
}

// A path without dots or repeated slashes comes back as it went: 1 MiB up and 1 MiB back.
async function largeEcho() {
  const path = await internals.invoke('plugin:path|normalize', { path: largePath });
  if (path.length !== largeLength) throw new Error('the echo came back short');
}

if (isLocal) {
  reportFigures('local', async () => ({
    calls: await ratesOf({ dispatched: dispatchedInvoke }),
    largeEchoes: await megabytesPerSecondOf({ echo: largeEcho }),
  }));
} else {
  reportFigures('remote', async () => ({ calls: await ratesOf({ refused: refusedInvoke }) }));
}
