// Sends the inputs that once ended the shell, over both transports, each followed by a call that
// the shell must still answer.
const ipcAddress = 'ipc://localhost/plugin%3Aapp%7Cversion';
const depth = 1000000;
const deepArray = '['.repeat(depth) + ']'.repeat(depth);

const ipcBodies = {
  overflowingNumber: '1e500',
  deepArray,
  invalidUtf8: new Uint8Array([0x22, 0xff, 0xfe, 0x22]),
  loneSurrogateEscape: '"\\ud800"',
};

// The page cannot learn the key, and a body or record without it is dropped before anything of
// it is read: on the ipc protocol and the plain message channel these inputs never reach the
// parser. On the awaited path the bridge's world adds the key itself, so there they do.
const forgedKey = 'not-the-invoke-key';

const postedPayloads = {
  overflowingNumber: '1e999',
  deepArray,
  loneSurrogate: '"\ud800"',
  loneSurrogateEscape: '"\\ud800"',
};

function recordWithForgedKey(text) {
  return `${text}"__SHELL_INVOKE_KEY__":${JSON.stringify(forgedKey)}}`;
}

async function sendToIpc(key, body) {
  try {
    const headers = {
      'Content-Type': 'application/json',
      'Shell-Invoke-Key': key,
      'Shell-Callback': '1',
      'Shell-Error': '2',
    };
    const response = await fetch(ipcAddress, { method: 'POST', headers, body });
    return { status: response.status };
  } catch (error) {
    return { error: String(error) };
  }
}

async function run() {
  const findings = { page: 'crash-inputs', ipc: {}, postMessage: {}, awaited: {} };
  const next = () => outcome(internals.invoke('plugin:app|version'));
  for (const [name, body] of Object.entries(ipcBodies)) {
    const reply = await sendToIpc(forgedKey, body);
    findings.ipc[name] = { reply, next: await next() };
  }
  for (const [name, payload] of Object.entries(postedPayloads)) {
    const text = recordWithoutKey('plugin:app|version', payload);
    window.ipc.postMessage(recordWithForgedKey(text));
    findings.postMessage[name] = { next: await next() };
    // The same record as an awaited call, which the shell answers with nothing.
    sendAwaited(text);
    findings.awaited[name] = { next: await next() };
  }
  await report(findings);
}

run();
