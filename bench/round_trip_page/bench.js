// Awaited round trips, one after the other, timed with performance.now(). Served both from loopback
// (a remote page) and from the shell's own origin (a local page); each measures what it can reach
// and posts the rates to the benchmark's server.
const internals = window.__SHELL_INTERNALS__;
const rounds = 5;
const tripsPerRound = 400;
const warmUp = 200;
const largeTrips = 40;
const largeLength = 1024 * 1024;
const isLocal = location.protocol === 'quarvex:';

// A custom scheme that answers at once: a small asset of the local origin, read by the remote page
// without access to the reply.
function bareFetch() {
  const mode = isLocal ? 'cors' : 'no-cors';
  return fetch('quarvex://localhost/tiny.txt', { mode }).then((response) => response.arrayBuffer());
}

function refusedInvoke() {
  return internals.invoke('plugin:window|title', { label: 'main' }).then(
    () => Promise.reject(new Error('the call was not refused')),
    () => undefined,
  );
}

function dispatchedInvoke() {
  return internals.invoke('plugin:app|version');
}

const largePath = '/' + 'x'.repeat(largeLength - 1);

async function largeAsset() {
  const asset = await fetch('quarvex://localhost/large.txt').then((response) => response.text());
  if (asset.length !== largeLength) throw new Error('the asset came back short');
}

async function largeResult() {
  const path = await internals.invoke('plugin:path|normalize', { path: largePath });
  if (path.length !== largeLength) throw new Error('the result came back short');
}

async function seconds(trip, count) {
  const start = performance.now();
  for (let i = 0; i < count; i += 1) await trip();
  return (performance.now() - start) / 1000;
}

// The two kinds of trip take turns, so that a change in the machine's load weighs on both alike.
async function perSecond(baseline, measured) {
  await seconds(baseline, warmUp);
  await seconds(measured, warmUp);
  let baselineSeconds = 0;
  let measuredSeconds = 0;
  for (let round = 0; round < rounds; round += 1) {
    baselineSeconds += await seconds(baseline, tripsPerRound);
    measuredSeconds += await seconds(measured, tripsPerRound);
  }
  const trips = rounds * tripsPerRound;
  return [trips / baselineSeconds, trips / measuredSeconds];
}

async function megabytesPerSecond(trip) {
  await seconds(trip, 2);
  return (largeTrips * largeLength) / 1e6 / (await seconds(trip, largeTrips));
}

async function measure() {
  if (!isLocal) {
    const [bareFetchRate, refusedInvokeRate] = await perSecond(bareFetch, refusedInvoke);
    return { page: 'remote', bareFetch: bareFetchRate, refusedInvoke: refusedInvokeRate };
  }
  const [bareFetchRate, dispatchedInvokeRate] = await perSecond(bareFetch, dispatchedInvoke);
  return {
    page: 'local',
    bareFetch: bareFetchRate,
    dispatchedInvoke: dispatchedInvokeRate,
    largeAssetMBps: await megabytesPerSecond(largeAsset),
    largeResultMBps: await megabytesPerSecond(largeResult),
  };
}

measure().then(
  (figures) => fetch(window.reportAddress, { method: 'POST', body: JSON.stringify(figures) }),
  (error) =>
    fetch(window.reportAddress, {
      method: 'POST',
      body: JSON.stringify({ page: isLocal ? 'local' : 'remote', error: String(error) }),
    }),
);
