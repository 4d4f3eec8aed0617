// Defines the listeners object of the event deliveries itself, before the bridge would, with a
// listener under every id, and counts what reaches it. A delivery meant for the document before
// this one would hand it that document's events.
const received = [];
const catchAll = internals.transformCallback((delivered) => received.push(delivered));
Object.defineProperty(window, '__internal_unstable_listeners_object_id__', {
  value: { flood: new Proxy({}, { get: () => ({ handlerId: catchAll }) }) },
});

// The shell answers this document's calls in the order they reach it, after the emissions that
// the page before sent, and whatever it evaluated for those runs in the engine before the answer
// arrives: after two answers, everything on its way at the navigation has arrived.
async function reportWhatArrived() {
  const first = await outcome(internals.invoke('plugin:app|version'));
  const second = await outcome(internals.invoke('plugin:app|version'));
  const settled = (call) => 'ok' in call || 'error' in call;
  await report({ page: 'next', answered: settled(first) && settled(second), received });
}

reportWhatArrived();
