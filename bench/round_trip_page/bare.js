// The engine's own paths from page script to native code and back, with nothing of the shell in
// the page: the bare_engine_paths program answers each with as many 'x' as the call asks for.
// A call may carry padding after the count, to measure data going up as well.
const handlers = window.webkit.messageHandlers;
const waiting = [];
window.bareAnswer = (text) => waiting.shift()(text);
const worldReplies = [];
window.addEventListener('bare:reply', (event) => worldReplies.shift()(event.detail));

const paths = {
  scheme: (request) =>
    fetch('bare://localhost/', { method: 'POST', body: request }).then((response) =>
      response.text(),
    ),
  evaluate: (request) =>
    new Promise((resolve) => {
      waiting.push(resolve);
      handlers.bareEvaluate.postMessage(request);
    }),
  call: (request) =>
    new Promise((resolve) => {
      waiting.push(resolve);
      handlers.bareCall.postMessage(request);
    }),
  reply: (request) => handlers.bareReply.postMessage(request),
  worldReply: (request) =>
    new Promise((resolve) => {
      worldReplies.push(resolve);
      window.dispatchEvent(new CustomEvent('bare:call', { detail: request }));
    }),
};

// Trips on the paths named in `names` that ask for `count` 'x' and send `padding` bytes more.
function tripsOf(count, padding = 0, names = Object.keys(paths)) {
  const request = `${count} ${'y'.repeat(padding)}`;
  return Object.fromEntries(
    names.map((name) => [
      name,
      async () => {
        if ((await paths[name](request)).length !== count) throw new Error(`${name} came back short`);
      },
    ]),
  );
}

// The reply against the call for results below 1 MiB: where the shell's answers change path.
async function smallResultRates() {
  const rates = {};
  for (const length of smallLengths) {
    const trips = tripsOf(length, 0, ['call', 'reply']);
    const count = Math.min(timedTrips, largeTrips * (largeLength / length));
    rates[length] = perSecond(await secondsInTurns(trips, warmUpTrips, count), (count * length) / 1e6);
  }
  return rates;
}

reportFigures(
  'bare',
  () => ratesOf(tripsOf(2)),
  async () => ({
    largeResults: await megabytesPerSecondOf(tripsOf(largeLength)),
    largeEchoes: await megabytesPerSecondOf(tripsOf(largeLength, largeLength)),
    hugeResults: await megabytesPerSecondOf(
      tripsOf(hugeLength, 0, ['scheme', 'call', 'reply']),
      hugeLength,
    ),
    smallResults: await smallResultRates(),
  }),
);
