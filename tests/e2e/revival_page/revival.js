// Reports what the bridge answers in this document: an awaited call, a call with a binary argument
// over the ipc protocol, then, once the protocol fails as a content policy would make it, that call
// over the message channel, and an event.
// Come back after its first load, it also holds the window's close requests, reporting each one,
// and lets go after the third.
const documentId = crypto.randomUUID();
// Kept by the engine's storage, which outlives a page process.
const load = Number(localStorage.getItem('loads')) + 1;
localStorage.setItem('loads', String(load));

function nextEvent(event, payload) {
  return new Promise((resolve, reject) => {
    const handler = internals.transformCallback((record) => resolve(record.payload), true);
    internals
      .invoke('plugin:event|listen', { event, target: { kind: 'Any' }, handler })
      .then(() => internals.invoke('plugin:event|emit', { event, payload }))
      .catch(reject);
  });
}

const heldCloseRequests = 3;

async function holdCloseRequests() {
  let seen = 0;
  let eventId = null;
  const handler = internals.transformCallback(async () => {
    seen += 1;
    if (seen === heldCloseRequests) {
      const event = 'shell://close-requested';
      await internals.invoke('plugin:event|unlisten', { event, eventId });
    }
    await report({ page: 'close-requested', seen });
  });
  eventId = await internals.invoke('plugin:event|listen', {
    event: 'shell://close-requested',
    target: { kind: 'Window', label: 'main' },
    handler,
  });
  return eventId;
}

async function run() {
  const findings = { page: 'revival', documentId, load };
  findings.awaitedCall = await outcome(internals.invoke('plugin:app|version'));
  const binaryCall = () => outcome(internals.invoke('plugin:app|version', new Uint8Array([1])));
  findings.ipcCall = await binaryCall();
  const failed = blockIpcFetches();
  findings.postMessageCall = await binaryCall();
  findings.event = await outcome(nextEvent('revival', documentId));
  findings.failedIpcFetches = failed.count;
  if (load > 1) {
    findings.holdingCloseRequests = await outcome(holdCloseRequests());
  }
  await report(findings);
}

run();
