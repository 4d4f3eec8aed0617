// Gives the document an address with characters that engines leave unencoded in a query and a
// fragment, then calls over each transport; every call must be answered.
history.replaceState(null, '', '?files=a|b^[0]{x}`#c#d|e');

async function run() {
  const key = await learnInvokeKey();
  await report({
    page: 'unencoded-address',
    address: document.URL,
    awaited: await outcome(internals.invoke('plugin:app|version')),
    posted: await postCall(key, 'plugin:app|version', {}),
    ipc: await outcome(internals.invoke('plugin:app|version', new Uint8Array([1]))),
  });
}

run();
