// Listens for an event, then asks the shell to emit it many times and leaves for the next
// document without waiting: the shell is still delivering when the next document has replaced
// this one, before it hears of the navigation. The next document comes from the test's server,
// whose answer does not wait behind the shell's work as the shell's own content would.
const emissions = 3000;

async function listenAndLeave() {
  const handler = internals.transformCallback(() => {});
  const listening = await outcome(
    internals.invoke('plugin:event|listen', { event: 'flood', target: { kind: 'Any' }, handler }),
  );
  await report({ page: 'listening', listening });
  for (let at = 0; at < emissions; at += 1) {
    const payload = { from: 'the page that left', at, filler: 'x'.repeat(4096) };
    internals.invoke('plugin:event|emit', { event: 'flood', payload });
  }
  location.assign(new URL('/next.html', window.reportAddress));
}

listenAndLeave();
