// What the test pages share: a call's outcome as data, reports to the test server at
// `window.reportAddress`, a policy against the ipc protocol, and records of the page's own. Local
// pages are given the address by report_address.js; the server serves this file to the pages on
// loopback too.
const internals = window.__SHELL_INTERNALS__;

async function outcome(promise) {
  try {
    return { ok: await promise };
  } catch (error) {
    return { error: String(error) };
  }
}

function report(findings) {
  return fetch(window.reportAddress, { method: 'POST', body: JSON.stringify(findings) });
}

// From now on the document may fetch nothing from the shell's ipc protocol, as under a content
// policy, and the fetches the policy blocks are counted. The bridge's own fetch is out of page
// code's reach, so a policy is how a page stops it or sees it.
function blockIpcFetches() {
  const blocked = { count: 0 };
  document.addEventListener('securitypolicyviolation', (event) => {
    if (event.blockedURI.startsWith('ipc:')) blocked.count += 1;
  });
  const policy = document.createElement('meta');
  policy.httpEquiv = 'Content-Security-Policy';
  policy.content = `connect-src 'self' ${new URL(window.reportAddress, location.href).origin}`;
  document.head.append(policy);
  return blocked;
}

// The JSON text of a record without its last member, the key; `payload` is JSON text itself.
function recordWithoutKey(cmd, payload, callback = 1, error = 2) {
  const ids = `"callback":${callback},"error":${error}`;
  return `{"cmd":${JSON.stringify(cmd)},${ids},"payload":${payload},"options":{},`;
}

// Hands `text` to the bridge's world as an awaited call, which the world completes with the key.
function sendAwaited(text) {
  window.dispatchEvent(new CustomEvent('ipc:call', { detail: text }));
}
