// The shell answers this document's calls in the order they reach it, after the records that the
// page before sent, and whatever it evaluated for those runs in the engine before the answer
// arrives: after two answers, everything on its way at the navigation has arrived.
async function reportWhatArrived() {
  const first = await outcome(internals.invoke('plugin:app|version'));
  const second = await outcome(internals.invoke('plugin:app|version'));
  const settled = (call) => 'ok' in call || 'error' in call;
  await report({
    page: 'next',
    answered: settled(first) && settled(second),
    errorLines: window.errorLines,
  });
}

reportWhatArrived();
