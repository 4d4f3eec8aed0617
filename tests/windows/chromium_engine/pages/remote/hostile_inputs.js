// Inputs that once ended the shell, sent over both transports, each followed by a call that the
// shell must still answer. The page cannot learn the key, and the shell drops a body or a record
// without it before reading any of it: these inputs now show that nothing of them is read.
const ipcVersionAddress = 'http://ipc.localhost/plugin%3Aapp%7Cversion';
const forgedKey = 'not-the-invoke-key';
const depth = 1000000;
const deepArray = '['.repeat(depth) + ']'.repeat(depth);

const ipcBodies = {
  overflowingNumber: '1e500',
  deepArray,
  invalidUtf8: new Uint8Array([0x22, 0xff, 0xfe, 0x22]),
  loneSurrogateEscape: '"\\ud800"',
};

// The JSON text of a record around `payload`, itself JSON text.
function recordAround(key, payload) {
  const head = '{"cmd":"plugin:app|version","callback":1,"error":2,"options":{}';
  return `${head},"__SHELL_INVOKE_KEY__":${JSON.stringify(key)},"payload":${payload}}`;
}

function postedTexts(key) {
  return {
    overflowingNumber: recordAround(key, '1e999'),
    deepArray: recordAround(key, deepArray),
    loneSurrogate: recordAround(key, '"\ud800"'),
    loneSurrogateEscape: recordAround(key, '"\\ud800"'),
  };
}

async function sendToIpc(key, body) {
  try {
    const headers = {
      'Content-Type': 'application/json',
      'Shell-Invoke-Key': key,
      'Shell-Callback': '1',
      'Shell-Error': '2',
    };
    const response = await fetch(ipcVersionAddress, { method: 'POST', headers, body });
    return { status: response.status };
  } catch (error) {
    return { error: String(error) };
  }
}

async function hostileInputs() {
  const findings = { ipc: {}, postMessage: {} };
  for (const [name, body] of Object.entries(ipcBodies)) {
    const reply = await sendToIpc(forgedKey, body);
    findings.ipc[name] = { reply, next: await outcome(internals.invoke('plugin:app|version')) };
  }
  for (const [name, text] of Object.entries(postedTexts(forgedKey))) {
    window.ipc.postMessage(text);
    findings.postMessage[name] = { next: await outcome(internals.invoke('plugin:app|version')) };
  }
  return findings;
}
