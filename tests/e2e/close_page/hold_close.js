// Holds the window's close requests and reports each one; after the last it leaves for a page
// that does not listen, whose window the next request closes.
const heldCloseRequests = 10;

async function holdCloseRequests() {
  let seen = 0;
  const handler = internals.transformCallback(async () => {
    seen += 1;
    await report({ page: 'close-requested', seen });
    if (seen === heldCloseRequests) location.assign('not_listening.html');
  });
  return outcome(
    internals.invoke('plugin:event|listen', {
      event: 'shell://close-requested',
      target: { kind: 'Window', label: 'main' },
      handler,
    }),
  );
}

holdCloseRequests().then((listening) => report({ page: 'listening', listening }));
