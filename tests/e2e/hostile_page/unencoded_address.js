// Gives the document an address with characters that engines leave unencoded in a query and a
// fragment, then calls over each transport (JSON arguments go as awaited messages, binary ones
// over the ipc protocol); every call must be answered.
history.replaceState(null, '', '?files=a|b^[0]{x}`#c#d|e');

async function run() {
  await report({
    page: 'unencoded-address',
    address: document.URL,
    awaited: await outcome(internals.invoke('plugin:app|version')),
    ipc: await outcome(internals.invoke('plugin:app|version', new Uint8Array([1]))),
  });
}

run();
