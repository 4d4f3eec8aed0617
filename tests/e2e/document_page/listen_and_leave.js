// Listens for an event, then asks the shell to emit it many times and leaves for the next
// document without waiting: the shell is still delivering when the next document has replaced
// this one, before it hears of the navigation.
const emissions = 400;

async function listenAndLeave() {
  const handler = internals.transformCallback(() => {});
  const listening = await outcome(
    internals.invoke('plugin:event|listen', { event: 'flood', target: { kind: 'Any' }, handler }),
  );
  await report({ page: 'listening', listening });
  for (let at = 0; at < emissions; at += 1) {
    internals.invoke('plugin:event|emit', { event: 'flood', payload: { from: 'the page that left', at } });
  }
  location.assign('next.html');
}

listenAndLeave();
