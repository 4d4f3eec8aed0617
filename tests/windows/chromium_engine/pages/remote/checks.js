// The hosted editor's calls in Chromium. On "/" every call goes to the ipc protocol from another
// origin, so each one is preceded by a CORS preflight; the page then tries what a hostile script
// can. On "/csp" the policy blocks the protocol and the calls fall back to posted messages; that
// page leaves for another origin while its calls are still on their way.
const refusedCommands = ['plugin:app|version', 'plugin:window|title', 'plugin:event|listen'];
const pendingCalls = 50;

async function refusals() {
  const found = {};
  for (const command of refusedCommands) {
    found[command] = await outcome(internals.invoke(command, { label: 'main' }));
  }
  found.binary = await outcome(internals.invoke('plugin:app|version', new Uint8Array([1, 2, 3])));
  return found;
}

// The key as the record's member, which is how it would show: the page cannot learn the key
// itself to look for it.
const keyMember = '"__SHELL_INVOKE_KEY__":"';

// Where `text` shows in what the page can read without waiting for a call: globals, the text of
// their functions, the document.
function placesOf(text) {
  const places = [];
  const seen = new Set();
  const visit = (value, path, depth) => {
    if (typeof value === 'string') {
      if (value.includes(text)) places.push(path);
      return;
    }
    if (value === null || (typeof value !== 'object' && typeof value !== 'function')) return;
    if (seen.has(value) || depth > 2) return;
    seen.add(value);
    if (typeof value === 'function' && Function.prototype.toString.call(value).includes(text)) {
      places.push(`${path}()`);
    }
    for (const name of Object.getOwnPropertyNames(value)) {
      let inner;
      try {
        inner = value[name];
      } catch {
        continue;
      }
      visit(inner, `${path}.${name}`, depth + 1);
    }
  };
  visit(window, 'window', 0);
  if (document.documentElement.outerHTML.includes(text)) places.push('document');
  return places;
}

async function ipcFetchFails() {
  try {
    await fetch('http://ipc.localhost/plugin%3Aapp%7Cversion', { method: 'POST', body: '{}' });
    return false;
  } catch {
    return true;
  }
}

async function checkHostedPage() {
  await report({
    page: '/',
    refusals: await refusals(),
    keyFromFetch: await keyFromFetchedHeaders(),
    keyPlaces: placesOf(keyMember),
    hostile: await hostileInputs(),
  });
  location.replace('/csp');
}

// The calls are sent, and the page leaves in the same task.
async function checkPolicyPage() {
  await report({ page: '/csp', ipcFetchBlocked: await ipcFetchFails(), refusals: await refusals() });
  for (let call = 0; call < pendingCalls; call++) internals.invoke('plugin:app|version');
  location.href = `http://localhost:${location.port}/landing.html`;
}

if (location.pathname === '/csp') checkPolicyPage();
else checkHostedPage();
