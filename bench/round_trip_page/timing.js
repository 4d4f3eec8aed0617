// Times awaited trips, one after the other, with performance.now(); shared by the benchmark pages.
const warmUpTrips = 200;
const timedTrips = 1500;
const blocks = 5;
const largeTrips = 20;
const largeLength = 1024 * 1024;
const hugeLength = 16 * 1024 * 1024;
const smallLengths = [4096, 16384, 65536];

async function seconds(trip, count) {
  const start = performance.now();
  for (let i = 0; i < count; i += 1) await trip();
  return (performance.now() - start) / 1000;
}

// Seconds that each of `trips` (name -> trip) took for `count` trips after `warmUp` untimed ones.
// They take turns in blocks, so that a change in the machine's load weighs on all alike.
async function secondsInTurns(trips, warmUp, count) {
  const total = {};
  for (const [name, trip] of Object.entries(trips)) {
    await seconds(trip, warmUp);
    total[name] = 0;
  }
  for (let block = 0; block < blocks; block += 1) {
    for (const [name, trip] of Object.entries(trips)) {
      total[name] += await seconds(trip, count / blocks);
    }
  }
  return total;
}

function perSecond(total, amount) {
  return Object.fromEntries(Object.entries(total).map(([name, time]) => [name, amount / time]));
}

async function ratesOf(trips) {
  return perSecond(await secondsInTurns(trips, warmUpTrips, timedTrips), timedTrips);
}

// Trips that each move `length` bytes of result (1 MiB unless said), one trip per block for
// the 16 MiB ones.
async function megabytesPerSecondOf(trips, length = largeLength) {
  const count = length === largeLength ? largeTrips : blocks;
  const total = await secondsInTurns(trips, 1, count);
  return perSecond(total, (count * length) / 1e6);
}

// Quiet time after the page has loaded, in which the runner reads the memory in use.
const quietAfterLoadMs = 2000;

function report(page, figures) {
  return fetch(window.reportAddress, { method: 'POST', body: JSON.stringify({ page, ...figures }) });
}

// Reports the moment the document has loaded, then, after the quiet time, the call rates that
// `measureCalls` found (as `<page>:calls`, so that a runner may stop there), then those again with
// what `measureLarge` found.
function reportFigures(page, measureCalls, measureLarge = async () => ({})) {
  document.addEventListener('DOMContentLoaded', () => {
    report(`${page}:loaded`, { at: Date.now() });
    setTimeout(async () => {
      let stage = `${page}:calls`;
      try {
        const calls = await measureCalls();
        await report(stage, { calls });
        stage = page;
        await report(page, { calls, ...(await measureLarge()) });
      } catch (error) {
        report(stage, { error: String(error) });
      }
    }, quietAfterLoadMs);
  });
}
