// Times awaited trips, one after the other, with performance.now(); shared by the benchmark pages.
const warmUpTrips = 200;
const timedTrips = 1500;
const blocks = 5;
const largeTrips = 20;
const largeLength = 1024 * 1024;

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

// Trips of 1 MiB each way that counts.
async function megabytesPerSecondOf(trips) {
  const total = await secondsInTurns(trips, 2, largeTrips);
  return perSecond(total, (largeTrips * largeLength) / 1e6);
}

function reportFigures(page, measure) {
  const send = (figures) =>
    fetch(window.reportAddress, { method: 'POST', body: JSON.stringify({ page, ...figures }) });
  measure().then(send, (error) => send({ error: String(error) }));
}
