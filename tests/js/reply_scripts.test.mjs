import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { FakePage, plain, renderShellOutput, reply, settle } from './page_harness.mjs';

describe('runCallback argument', () => {
  it('gives back the same value whichever form it takes', () => {
    const padding = ' '.repeat(10300);
    const cases = [
      '"short"',
      '{"a":1}',
      `{"quote":"it's","slash":"a\\\\b","lines":"\u2028\u2029"}\r\n${padding}`,
      `[${padding}"\\u0027 ' \\"",\n1]`,
    ];
    const page = new FakePage();
    for (const json of cases) {
      const argument = renderShellOutput(['callback-argument'], json);
      assert.equal(argument.startsWith('JSON.parse('), json.length > 10240, json.slice(0, 40));
      assert.deepEqual(plain(page.run(`(${argument})`)), JSON.parse(json));
    }
  });
});

describe('channel messages', () => {
  it('arrive with their indexes, large ones through the channel fetch', async () => {
    const page = new FakePage();
    const received = [];
    const id = page.internals.transformCallback((message) => received.push(message));
    const bodies = ['"fetched json"', new Uint8Array([7, 7])];
    const fetches = [];
    page.respond = (url, { headers }) => {
      fetches.push({ url, channelId: headers.get('Shell-Channel-Id') });
      const body = bodies[fetches.length - 1];
      const contentType = typeof body === 'string' ? 'application/json' : 'application/octet-stream';
      return Promise.resolve(reply(body, { contentType }));
    };

    const scripts = JSON.parse(renderShellOutput(['channel', String(id)]));
    for (const script of scripts) page.run(script);
    await settle();

    assert.deepEqual(fetches, [
      { url: 'http://ipc.localhost/plugin%3A__SHELL_CHANNEL__%7Cfetch', channelId: '0' },
      { url: 'http://ipc.localhost/plugin%3A__SHELL_CHANNEL__%7Cfetch', channelId: '1' },
    ]);
    const byIndex = new Map(received.map((message) => [message.index, message]));
    assert.deepEqual(plain(byIndex.get(0)), { message: { small: true }, index: 0 });
    assert.deepEqual([...new Uint8Array(byIndex.get(1).message)], [1, 2, 3]);
    assert.equal(byIndex.get(2).message, 'fetched json');
    assert.deepEqual([...new Uint8Array(byIndex.get(3).message)], [7, 7]);
    assert.deepEqual(plain(byIndex.get(4)), { end: true, index: 4 });
    assert.equal(received.length, 5);
    assert.equal(page.errors.length, 0);
  });
});
