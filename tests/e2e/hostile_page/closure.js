// Before it calls, wraps everything the bridge could hand the invoke key to, listens on its
// window and puts accessors on Object.prototype; then makes a call with a JSON argument and one
// with a binary argument. At "/" the binary call takes the ipc protocol (and on Linux the JSON
// one an awaited message); at "/csp" a policy blocks the protocol, so both take the message
// channel. It reports every trap that saw the key's field or header, which traps fired at all
// (those its own use must fire among them), and the calls' outcomes: a refusal shows that a call
// carried the key, as a call without it is never answered. The page cannot know the key, so it
// looks for the names that carry it.
window.reportAddress = '/report';
const answerWait = 5000;
const keyNames = ['__shell_invoke_key__', 'shell-invoke-key'];

const original = {
  entries: Headers.prototype.entries,
  detail: Object.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get,
};
const sightings = [];
const trapsFired = new Set();
// Off while the page reports, whose own texts name what the traps saw.
let trapping = true;

// The texts in `value`, read without running any trap of this page: own data properties, the
// entries of a Headers object and the detail of an event.
function textsOf(value, texts = [], seen = new Set()) {
  if (typeof value === 'string') texts.push(value);
  if (value === null || typeof value !== 'object' || seen.has(value)) return texts;
  seen.add(value);
  if (value instanceof Headers) {
    for (const entry of original.entries.call(value)) textsOf(entry, texts, seen);
  }
  if (value instanceof CustomEvent) textsOf(original.detail.call(value), texts, seen);
  for (const name of Reflect.ownKeys(value)) {
    if (typeof name === 'string') texts.push(name);
    textsOf(Reflect.getOwnPropertyDescriptor(value, name).value, texts, seen);
  }
  return texts;
}

function keep(trap, ...values) {
  if (!trapping) return;
  trapsFired.add(trap);
  const texts = textsOf(values).map((text) => text.toLowerCase());
  if (texts.some((text) => keyNames.some((name) => text.includes(name)))) sightings.push(trap);
}

function trap(owner, name, label = name) {
  owner[name] = new Proxy(owner[name], {
    apply(target, self, args) {
      keep(label, self, args);
      return Reflect.apply(target, self, args);
    },
    construct(target, args, newTarget) {
      keep(`new ${label}`, args);
      return Reflect.construct(target, args, newTarget);
    },
  });
}

function setTraps() {
  for (const method of ['append', 'set', 'get', 'has', 'entries', 'forEach']) {
    trap(Headers.prototype, method, `Headers.${method}`);
  }
  trap(Headers.prototype, Symbol.iterator, 'Headers iterator');
  for (const name of ['fetch', 'Headers', 'Request', 'CustomEvent', 'String']) trap(window, name);
  trap(EventTarget.prototype, 'dispatchEvent');
  trap(JSON, 'stringify');
  for (const type of ['ipc', 'ipc:call', 'ipc:reply']) {
    window.addEventListener(type, (event) => keep(`listener ${type}`, event.detail));
  }
  const fields = ['cmd', 'callback', 'error', 'payload', 'options', 'customProtocolIpcBlocked',
    '__SHELL_INVOKE_KEY__', 'toJSON', 'headers', 'method', 'body', 'mode', 'credentials', 'signal',
    'detail', 'bubbles'];
  for (const name of fields) {
    Object.defineProperty(Object.prototype, name, {
      configurable: true,
      get() {
        keep(`get ${name}`, this);
      },
      set(value) {
        keep(`set ${name}`, this, value);
      },
    });
  }
  // Keeps every conversion as it was, so that the calls still go out.
  Object.defineProperty(Object.prototype, '__SHELL_TO_IPC_KEY__', {
    get() {
      keep('get __SHELL_TO_IPC_KEY__', this);
      return function () {
        return this;
      };
    },
  });
}

function settledWithin(promise) {
  const timeout = new Promise((resolve) => setTimeout(() => resolve('pending'), answerWait));
  return Promise.race([outcome(promise), timeout]);
}

// The traps that the page's own use of them below fires.
const trapsOfOwnUse = ['fetch', 'new Headers', 'Headers.set', 'new Request', 'new CustomEvent',
  'dispatchEvent', 'listener ipc:reply', 'String', 'stringify', 'get cmd'];

// Uses the traps as page code would, so that a trap that saw nothing is known to have worked.
function useTheTraps() {
  fetch('/probe').catch(() => {});
  new Headers({ probe: 'p' }).set('probe', 'q');
  new Request('/probe');
  window.dispatchEvent(new CustomEvent('ipc:reply', { detail: '' }));
  String(JSON.stringify({ probe: true }));
  return ({}).cmd;
}

async function run() {
  setTraps();
  const options = { headers: { X: 'p' } };
  const json = settledWithin(internals.invoke('plugin:app|version', { n: 1 }, options));
  const binary = settledWithin(internals.invoke('plugin:app|version', new Uint8Array([1, 2])));
  const calls = { json: await json, binary: await binary };
  useTheTraps();
  trapping = false;
  const unfiredTraps = trapsOfOwnUse.filter((trap) => !trapsFired.has(trap));
  await report({
    page: location.pathname,
    calls,
    sightings,
    unfiredTraps,
    trapsFired: [...trapsFired],
  });
  if (location.pathname === '/') location.replace('/csp');
}

run();
