// What the test pages share: a call's outcome as data, and reports to the test server at
// `window.reportAddress`. Local pages are given it by report_address.js; the server serves this
// file to the pages on loopback too.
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
