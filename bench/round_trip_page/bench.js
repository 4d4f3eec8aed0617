// The shell's calls as a page makes them. Served both from loopback (a remote page, whose calls
// are refused) and from the shell's own origin (a local page, whose calls are answered).
const internals = window.__SHELL_INTERNALS__;
const isLocal = location.protocol === 'quarvex:';
// Made when needed, so that they weigh on no other measurement.
const pathOfLength = (length) => '/' + 'x'.repeat(length - 1);

function refusedInvoke() {
  return internals.invoke('plugin:window|title', { label: 'main' }).then(
    () => Promise.reject(new Error('the call was not refused')),
    () => undefined,
  );
}

function dispatchedInvoke() {
  return internals.invoke('plugin:app|version');
}

// A path without dots or repeated slashes comes back as it went: 1 MiB (or 16 MiB) up and back.
function echoOf(path) {
  return async () => checkEcho(await internals.invoke('plugin:path|normalize', { path }), path);
}

// The invoke key and the document's token, which the benchmark program alone gives its page.
function ipcCredentials() {
  return internals.invoke('ipc_credentials');
}

// A call over the ipc protocol, the way every call went before the awaited messages: a POST whose
// JSON reply is read and checked.
function ipcProtocolCall(credentials, command, body, check) {
  const headers = {
    'Content-Type': 'application/json',
    'Shell-Invoke-Key': credentials.invokeKey,
    'Shell-Document-Token': credentials.documentToken,
    'Shell-Callback': '1',
    'Shell-Error': '2',
  };
  const address = internals.convertFileSrc(command, 'ipc');
  return async () => {
    const response = await fetch(address, { method: 'POST', headers, body });
    check(await response.json());
  };
}

function checkEcho(echo, path) {
  if (echo.length !== path.length) throw new Error('the echo came back short');
}

function checkResultLength(result, length) {
  if (result.length !== length) throw new Error('the result came back short');
}

// A result of `length` bytes from a small call (the benchmark program's application command), as a
// call and over the ipc protocol.
function resultsOf(credentials, length) {
  const args = { length };
  return {
    result: async () => checkResultLength(await internals.invoke('large_result', args), length),
    ipcProtocolResult: ipcProtocolCall(credentials, 'large_result', JSON.stringify(args), (result) =>
      checkResultLength(result, length),
    ),
  };
}

// The same echo of a path of `length` bytes as a call and over the ipc protocol.
function echoesOf(credentials, length) {
  const path = pathOfLength(length);
  const body = JSON.stringify({ path });
  return {
    echo: echoOf(path),
    ipcProtocolEcho: ipcProtocolCall(credentials, 'plugin:path|normalize', body, (echo) =>
      checkEcho(echo, path),
    ),
  };
}

async function callRates() {
  const credentials = await ipcCredentials();
  return ratesOf({
    dispatched: dispatchedInvoke,
    ipcProtocolDispatched: ipcProtocolCall(credentials, 'plugin:app|version', '{}', () => undefined),
  });
}

async function largeTripRates() {
  const credentials = await ipcCredentials();
  return {
    largeResults: await megabytesPerSecondOf(resultsOf(credentials, largeLength)),
    hugeResults: await megabytesPerSecondOf(resultsOf(credentials, hugeLength), hugeLength),
    largeEchoes: await megabytesPerSecondOf(echoesOf(credentials, largeLength)),
    hugeEchoes: await megabytesPerSecondOf(echoesOf(credentials, hugeLength), hugeLength),
  };
}

if (isLocal) {
  reportFigures('local', callRates, largeTripRates);
} else {
  reportFigures('remote', () => ratesOf({ refused: refusedInvoke }));
}
