// The invoke key stays in the bridge's closures. A hostile page replaces or wraps, before it calls,
// everything the bridge could hand the key to: the network and event globals, JSON, String, the
// listeners of its window, and accessors on Object.prototype for the record's fields, the
// conversion hook and the dictionaries the engine reads. On either platform and transport the
// shell gets the key with every call, and nothing the page can reach ever sees it.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import {
  BridgeWorld,
  FakePage,
  INVOKE_KEY,
  RECORD_END,
  TOKEN_LENGTH,
  reply,
  settle,
} from './page_harness.mjs';

// Runs in the page after the bridge's scripts; its value is the list of what the traps saw.
const HOSTILE_PAGE = `(() => {
  const seen = [];
  const keep = (where, ...values) => seen.push({ where, values });
  const trap = (owner, name) => {
    const where = typeof name === 'symbol' ? name.description : name;
    owner[name] = new Proxy(owner[name], {
      apply(target, self, args) {
        keep(where, self, ...args);
        return Reflect.apply(target, self, args);
      },
      construct(target, args, newTarget) {
        keep('new ' + where, ...args);
        return Reflect.construct(target, args, newTarget);
      },
    });
  };
  const headerMethods = ['append', 'set', 'get', 'has', 'delete', 'entries', 'forEach', 'keys'];
  for (const method of [...headerMethods, Symbol.iterator]) trap(Headers.prototype, method);
  for (const name of ['fetch', 'Headers', 'Request', 'CustomEvent', 'dispatchEvent', 'String']) {
    trap(window, name);
  }
  trap(JSON, 'stringify');
  for (const type of ['ipc', 'ipc:call', 'ipc:reply']) {
    window.addEventListener(type, (event) => keep('listener ' + type, event.detail));
  }
  const fields = ['cmd', 'callback', 'error', 'payload', 'options', 'customProtocolIpcBlocked',
    '__SHELL_INVOKE_KEY__', 'toJSON', 'headers', 'method', 'body', 'detail', 'bubbles',
    'cancelable', 'composed', Symbol.iterator];
  for (const name of fields) {
    Object.defineProperty(Object.prototype, name, {
      configurable: true,
      get() { keep('get', name, this); },
      set(value) { keep('set', name, this, value); },
    });
  }
  // Keeps a conversion as it was, so that the calls still go out.
  Object.defineProperty(Object.prototype, '__SHELL_TO_IPC_KEY__', {
    get() {
      keep('get hook', this);
      return function () { return this; };
    },
  });
  return seen;
})()`;

// Uses every trap as the page itself would, so that a trap that saw nothing is known to work.
const PAGE_OWN_USE = `
  fetch('/probe', { headers: new Headers({ probe: 'p' }) }).catch(() => {});
  new Headers().set('probe', 'p');
  new Request('http://probe.test/');
  dispatchEvent(new CustomEvent('ipc', { detail: 'probe' }));
  String('probe');
  JSON.stringify({ probe: {} });
  ({}).cmd;
`;
const TRAPS = [
  'fetch',
  'new Headers',
  'set',
  'new Request',
  'new CustomEvent',
  'dispatchEvent',
  'listener ipc',
  'String',
  'stringify',
  'get',
  'get hook',
];

const headersEntries = Headers.prototype.entries;
const eventDetail = Object.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get;

// What a Headers object or an event holds besides its own properties; nothing for an object that
// only inherits from their prototypes (that of the page's own class, say).
function innerValues(value) {
  try {
    if (value instanceof Headers) {
      return Array.from(headersEntries.call(value), (entry) => entry[1]);
    }
    if (value instanceof CustomEvent) return [eventDetail.call(value)];
  } catch {
    // Not an object of the class itself.
  }
  return [];
}

// Looks through own data properties only, so that no trap of the page runs while it looks.
function holdsKey(value, visited = new Set()) {
  if (typeof value === 'string') return value.includes(INVOKE_KEY);
  if (value === null || (typeof value !== 'object' && typeof value !== 'function')) return false;
  if (visited.has(value)) return false;
  visited.add(value);
  return [
    ...innerValues(value),
    ...Reflect.ownKeys(value).map((name) => Reflect.getOwnPropertyDescriptor(value, name).value),
  ].some((member) => holdsKey(member, visited));
}

// The page, and on Linux the bridge's world beside it, with a shell that refuses every call. The
// custom protocol fails when `blocked`.
function hostileSetUp({ platform, blocked }) {
  const page = new FakePage({ platform });
  page.respond = blocked
    ? () => Promise.reject(new TypeError('blocked by policy'))
    : () => Promise.resolve(reply('"refused"', { outcome: 'error' }));
  const world =
    platform === 'linux'
      ? new BridgeWorld({
          answer: ({ message, awaited }) =>
            awaited ? `j${JSON.parse(message).error} "refused"` : null,
        })
      : null;
  world?.serve(page);
  return { page, world };
}

// The records the shell was sent: posted by the page on Windows, by the bridge's world on Linux.
function sentRecords(page, world) {
  if (world) return world.posts.map((post) => JSON.parse(post.message));
  return page.posts.map((post) => JSON.parse(post.slice(TOKEN_LENGTH)));
}

describe('a hostile page', () => {
  const cases = [
    { platform: 'windows', blocked: false, fetches: 2, records: 0, answered: true },
    { platform: 'windows', blocked: true, fetches: 2, records: 2, answered: false },
    { platform: 'linux', blocked: false, fetches: 1, records: 1, answered: true },
    { platform: 'linux', blocked: true, fetches: 1, records: 2, answered: true },
  ];
  for (const { platform, blocked, fetches, records, answered } of cases) {
    it(`sees no key on ${platform}${blocked ? ', once the protocol failed' : ''}`, async () => {
      const { page, world } = hostileSetUp({ platform, blocked });
      const seen = page.run(HOSTILE_PAGE);
      const jsonArguments = page.run(`[{ n: 1 }, { headers: { X: 'p' } }]`);
      const outcomes = Promise.allSettled([
        page.internals.invoke('plugin:test|echo', ...jsonArguments),
        page.internals.invoke('plugin:test|echo', page.run('new Uint8Array([1, 2])')),
      ]);
      for (let turn = 0; turn < 5; turn++) await settle();
      if (answered) {
        const reasons = (await outcomes).map((outcome) => outcome.reason);
        assert.deepEqual(reasons, ['refused', 'refused'], 'every call was answered');
      }

      assert.equal(page.requests.length, fetches);
      for (const request of page.requests) {
        assert.equal(request.headers.get('Shell-Invoke-Key'), INVOKE_KEY);
      }
      const sent = sentRecords(page, world);
      assert.equal(sent.length, records);
      for (const record of sent) assert.equal(record.__SHELL_INVOKE_KEY__, INVOKE_KEY);

      const sightings = Array.from(seen.filter((entry) => holdsKey(entry.values)), (entry) =>
        String(entry.where),
      );
      assert.deepEqual(sightings, []);
      if (world) {
        const heard = seen.filter((entry) => entry.where === 'listener ipc:call');
        assert.equal(heard.length, records, 'the page hears every awaited call, without the key');
      }
      page.run(PAGE_OWN_USE);
      for (const trap of TRAPS) {
        assert.ok(
          seen.some((entry) => entry.where === trap),
          `the trap ${trap} works`,
        );
      }
    });
  }
});

describe('the record', () => {
  // Each written as the whole record's serialization wrote it, <C> and <E> for the callback ids
  // and <B> for whether the custom protocol had failed (Linux sends JSON calls without trying it).
  const cases = [
    {
      payload: `({ m: new Map([['k', 1]]), bytes: new Uint8Array([1]), buf: new ArrayBuffer(1) })`,
      options: `({ headers: { X: 'y' } })`,
      text:
        '{"cmd":"c","callback":<C>,"error":<E>,"payload":{"m":{"k":1},"bytes":[1],"buf":[0]},' +
        '"options":{"headers":{"X":"y"},"customProtocolIpcBlocked":<B>},',
    },
    {
      payload: `({ __SHELL_TO_IPC_KEY__: () => ['converted'] })`,
      options: 'undefined',
      text: '{"cmd":"c","callback":<C>,"error":<E>,"payload":["converted"],' +
        '"options":{"customProtocolIpcBlocked":<B>},',
    },
    {
      payload: `({ __SHELL_TO_IPC_KEY__: () => undefined })`,
      options: 'null',
      text: '{"cmd":"c","callback":<C>,"error":<E>,"options":{"customProtocolIpcBlocked":<B>},',
    },
  ];
  for (const platform of ['windows', 'linux']) {
    it(`keeps its text on ${platform}`, async () => {
      for (const { payload, options, text } of cases) {
        const { page, world } = hostileSetUp({ platform, blocked: true });
        page.internals.invoke('c', page.run(payload), page.run(options)).catch(() => {});
        const [callback, error] = page.internals.callbacks.keys();
        for (let turn = 0; turn < 3; turn++) await settle();
        const posted = world ? world.posts[0].message : page.posts[0].slice(TOKEN_LENGTH);
        const blocked = String(platform === 'windows');
        const filled = text.replace('<C>', callback).replace('<E>', error).replace('<B>', blocked);
        assert.equal(posted, filled + RECORD_END);
      }
    });
  }
});
