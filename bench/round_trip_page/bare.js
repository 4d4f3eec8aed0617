// The engine's own paths from page script to native code and back, with nothing of the shell in
// the page: the bare_engine_paths program answers each with as many 'x' as the call asks for.
const handlers = window.webkit.messageHandlers;
const waiting = [];
window.bareAnswer = (text) => waiting.shift()(text);

const paths = {
  scheme: (count) =>
    fetch('bare://localhost/', { method: 'POST', body: String(count) }).then((response) =>
      response.text(),
    ),
  evaluate: (count) =>
    new Promise((resolve) => {
      waiting.push(resolve);
      handlers.bareEvaluate.postMessage(String(count));
    }),
  reply: (count) => handlers.bareReply.postMessage(String(count)),
};

function tripsOf(count) {
  return Object.fromEntries(
    Object.entries(paths).map(([name, path]) => [
      name,
      async () => {
        if ((await path(count)).length !== count) throw new Error(`${name} came back short`);
      },
    ]),
  );
}

reportFigures('bare', async () => ({
  calls: await ratesOf(tripsOf(2)),
  largeResults: await megabytesPerSecondOf(tripsOf(largeLength)),
}));
