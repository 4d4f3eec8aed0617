import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { FakePage, INVOKE_KEY, TOKEN_LENGTH, plain, reply, settle } from './page_harness.mjs';

describe('serializer', () => {
  const cases = [
    { payload: 'new ArrayBuffer(2)', type: 'application/octet-stream', raw: true },
    { payload: 'new Uint8Array([1, 2])', type: 'application/octet-stream', raw: true },
    { payload: 'new DataView(new ArrayBuffer(1))', type: 'application/octet-stream', raw: true },
    { payload: '[1, 2]', type: 'application/octet-stream', raw: true },
    { payload: '({ a: 1 })', type: 'application/json', body: '{"a":1}' },
    { payload: "'text'", type: 'application/json', body: '"text"' },
    { payload: "({ m: new Map([['k', 1]]) })", type: 'application/json', body: '{"m":{"k":1}}' },
    {
      payload: '({ bytes: new Uint8Array([1, 2]) })',
      type: 'application/json',
      body: '{"bytes":[1,2]}',
    },
    {
      payload: '({ buffer: new Uint8Array([3, 4]).buffer })',
      type: 'application/json',
      body: '{"buffer":[3,4]}',
    },
    {
      payload: "({ value: { __SHELL_TO_IPC_KEY__: () => 'converted', other: 1 } })",
      type: 'application/json',
      body: '{"value":"converted"}',
    },
    {
      payload:
        "(new (class { __SHELL_TO_IPC_KEY__() { return { from: 'class' }; } })())",
      type: 'application/json',
      body: '{"from":"class"}',
    },
  ];
  for (const { payload, type, raw, body } of cases) {
    it(`sends ${payload} as ${type}`, () => {
      const page = new FakePage();
      const value = page.run(payload);
      page.internals.invoke('plugin:test|echo', value);
      const [request] = page.requests;
      assert.equal(request.headers.get('Content-Type'), type);
      if (raw) {
        assert.equal(request.body, value);
      } else {
        assert.equal(request.body, body);
      }
    });
  }
});

describe('custom protocol request', () => {
  it('addresses the command by the platform form of the ipc protocol', () => {
    const cases = [
      { platform: 'windows', https: false, url: 'http://ipc.localhost/plugin%3Awindow%7Ctitle' },
      { platform: 'windows', https: true, url: 'https://ipc.localhost/plugin%3Awindow%7Ctitle' },
      { platform: 'linux', https: false, url: 'ipc://localhost/plugin%3Awindow%7Ctitle' },
    ];
    for (const { platform, https, url } of cases) {
      const page = new FakePage({ platform, https });
      // Linux pages use the custom protocol for binary arguments only.
      page.internals.invoke('plugin:window|title', page.run('new Uint8Array([1])'));
      assert.equal(page.requests[0].url, url, `${platform} https=${https}`);
      assert.equal(page.requests[0].method, 'POST');
    }
  });

  it('lets the bridge headers replace option headers of the same name', () => {
    const page = new FakePage();
    page.internals.invoke('cmd', {}, {
      headers: {
        'content-type': 'text/html',
        'shell-invoke-key': 'forged',
        'shell-document-token': 'f'.repeat(TOKEN_LENGTH),
        'X-Extra': 'kept',
      },
    });
    page.run("window.ipc.postMessage('')");
    const { headers } = page.requests[0];
    assert.equal(headers.get('Shell-Document-Token'), page.posts[0].slice(0, TOKEN_LENGTH));
    const [callback, error] = page.internals.callbacks.keys();
    assert.equal(headers.get('Content-Type'), 'application/json');
    assert.equal(headers.get('Shell-Invoke-Key'), INVOKE_KEY);
    assert.equal(headers.get('Shell-Callback'), String(callback));
    assert.equal(headers.get('Shell-Error'), String(error));
    assert.equal(headers.get('X-Extra'), 'kept');
  });
});

describe('response handling', () => {
  const cases = [
    { name: 'ok JSON resolves parsed', response: () => reply('{"a":1}'), resolved: { a: 1 } },
    {
      name: 'error JSON rejects parsed',
      response: () => reply('"Command x not allowed by ACL"', { outcome: 'error' }),
      rejected: 'Command x not allowed by ACL',
    },
    {
      name: 'a validation failure rejects with its text',
      response: () =>
        reply('missing Origin header', { contentType: 'text/plain', outcome: null, status: 500 }),
      rejected: 'missing Origin header',
    },
    {
      name: 'only the exact "ok" resolves',
      response: () => reply('1', { outcome: 'OK' }),
      rejected: 1,
    },
    {
      name: 'the content type counts up to the first comma',
      response: () => reply('[2]', { contentType: 'application/json, text/plain' }),
      resolved: [2],
    },
  ];
  for (const { name, response, resolved, rejected } of cases) {
    it(name, async () => {
      const page = new FakePage();
      page.respond = () => Promise.resolve(response());
      const outcome = page.internals.invoke('cmd').then(
        (value) => ({ resolved: value }),
        (reason) => ({ rejected: reason }),
      );
      const settled = await outcome;
      if ('resolved' in settled) assert.deepEqual(plain(settled.resolved), resolved);
      else assert.deepEqual(plain(settled.rejected), rejected);
      assert.equal(page.internals.callbacks.size, 0);
    });
  }

  it('reads any other content type as an ArrayBuffer', async () => {
    const page = new FakePage();
    page.respond = () =>
      Promise.resolve(reply(new Uint8Array([7, 8, 9]), { contentType: 'application/octet-stream' }));
    const value = await page.internals.invoke('cmd');
    assert.equal(Object.prototype.toString.call(value), '[object ArrayBuffer]');
    assert.deepEqual([...new Uint8Array(value)], [7, 8, 9]);
  });
});

describe('post-message fallback', () => {
  it('switches for good after a rejected fetch and resends the call once', async () => {
    const page = new FakePage();
    page.respond = () => Promise.reject(new TypeError('blocked by policy'));
    page.internals.invoke('plugin:test|first', { n: 1 }, { headers: { 'Shell-Channel-Id': '4' } });
    await settle();

    assert.equal(page.requests.length, 1);
    assert.equal(page.posts.length, 1);
    assert.match(page.warnings[0], /post-message/);
    const [callback, error] = page.internals.callbacks.keys();
    assert.deepEqual(page.lastRecord(), {
      cmd: 'plugin:test|first',
      callback,
      error,
      payload: { n: 1 },
      options: { headers: { 'Shell-Channel-Id': '4' }, customProtocolIpcBlocked: true },
      __SHELL_INVOKE_KEY__: INVOKE_KEY,
    });

    page.internals.invoke('plugin:test|second', page.run('new Uint8Array([5])'));
    assert.equal(page.requests.length, 1, 'no fetch once the fallback is in use');
    assert.deepEqual(page.lastRecord().payload, [5]);
  });

  it('is all an engine that cannot keep the ipc protocol local gets: no fetch carries the key', async () => {
    const page = new FakePage({ fetchWithoutKey: true });
    page.internals.invoke('plugin:test|first', { n: 1 });
    await settle();
    page.internals.invoke('plugin:test|second', page.run('new Uint8Array([5])'));
    await settle();

    assert.equal(page.requests.length, 0);
    assert.deepEqual(
      page.posts.map((text) => JSON.parse(text.slice(text.indexOf('{'))).cmd),
      ['plugin:test|first', 'plugin:test|second'],
    );
    // The page's own requests go on as before.
    await page.run("fetch('https://editor.example/app.js', { headers: { Accept: '*/*' } })");
    assert.deepEqual(
      page.requests.map((request) => request.url),
      ['https://editor.example/app.js'],
    );
  });

  it('settles a call when the shell runs its callback', async () => {
    const page = new FakePage();
    page.respond = () => Promise.reject(new TypeError('blocked'));
    const result = page.internals.invoke('cmd');
    await settle();
    const { callback } = page.lastRecord();
    page.run(`window.__SHELL_INTERNALS__.runCallback(${callback}, { done: true })`);
    assert.deepEqual(plain(await result), { done: true });
  });
});
