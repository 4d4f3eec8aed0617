// A Linux page's calls on the engine's awaited messages: the page, the bridge's script world and a
// fake shell that answers the posted envelope with reply text.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { BridgeWorld, FakePage, INVOKE_KEY, plain, settle } from './page_harness.mjs';

const ADDRESS = 'https://editor.example.test/page';

// A Linux page whose calls the shell answers with `replyFor(record)`.
function servedPage(replyFor) {
  const world = new BridgeWorld({
    address: ADDRESS,
    answer: (envelope) => replyFor(JSON.parse(envelope.message)),
  });
  return { world, page: world.serve(new FakePage({ platform: 'linux' })) };
}

async function outcomeOf(promise) {
  return promise.then(
    (value) => ({ resolved: value }),
    (reason) => ({ rejected: reason }),
  );
}

describe('awaited calls', () => {
  it('post the call record from the bridge world with the document address', async () => {
    const { world, page } = servedPage((record) => `j${record.callback} "1.0.0"`);
    const result = page.internals.invoke('plugin:app|version', { a: 1 }, { headers: { X: 'y' } });
    assert.equal(await result, '1.0.0');
    assert.equal(page.requests.length, 0, 'no fetch');
    assert.equal(page.posts.length, 0, 'no script-answered post');
    const [envelope] = plain(world.posts);
    assert.equal(envelope.address, ADDRESS);
    assert.equal(envelope.awaited, true);
    const record = JSON.parse(envelope.message);
    assert.deepEqual(
      { ...record, callback: 0, error: 0 },
      {
        cmd: 'plugin:app|version',
        callback: 0,
        error: 0,
        payload: { a: 1 },
        options: { headers: { X: 'y' }, customProtocolIpcBlocked: false },
        __SHELL_INVOKE_KEY__: INVOKE_KEY,
      },
    );
    assert.equal(page.internals.callbacks.size, 0, 'both callbacks removed');
  });

  it('settle as the reply text says', async () => {
    const allBytes = Buffer.from(Array.from({ length: 256 }, (_, at) => at));
    const cases = [
      { reply: (r) => `j${r.callback} {"a":[1,"\u2028"]}`, resolved: { a: [1, '\u2028'] } },
      { reply: (r) => `j${r.error} "Command x not allowed by ACL"`, rejected: 'Command x not allowed by ACL' },
      { reply: (r) => `j${r.callback} null`, resolved: null },
      { reply: (r) => `s${r.callback} "caf\u00e9 \u2028 x"`, resolved: 'caf\u00e9 \u2028 x' },
      { reply: (r) => `s${r.callback} ""`, resolved: '' },
      { reply: (r) => `b${r.callback} ${allBytes.toString('base64')}`, bytes: [...allBytes] },
      { reply: (r) => `b${r.callback} `, bytes: [] },
    ];
    for (const { reply, resolved, rejected, bytes } of cases) {
      const { page } = servedPage(reply);
      const settled = await outcomeOf(page.internals.invoke('cmd'));
      if (bytes) {
        assert.equal(Object.prototype.toString.call(settled.resolved), '[object ArrayBuffer]');
        assert.deepEqual([...new Uint8Array(settled.resolved)], bytes);
      } else if (rejected !== undefined) {
        assert.deepEqual(plain(settled.rejected), rejected);
      } else {
        assert.deepEqual(plain(settled.resolved), resolved);
      }
      assert.equal(page.internals.callbacks.size, 0);
    }
  });

  it('leave a call waiting on an empty reply', async () => {
    const { page } = servedPage(() => '');
    let settled = false;
    page.internals.invoke('cmd').finally(() => (settled = true));
    await settle();
    assert.equal(settled, false);
    assert.equal(page.internals.callbacks.size, 2);
  });

  it('keep binary arguments on the custom protocol until it fails, then await them too', async () => {
    const { world, page } = servedPage((record) => `j${record.callback} true`);
    page.respond = () => Promise.reject(new TypeError('blocked by policy'));
    const failed = page.internals.invoke('plugin:fs|write', page.run('new Uint8Array([5, 6])'));
    assert.equal(page.requests.length, 1);
    assert.deepEqual([...page.requests[0].body], [5, 6]);
    assert.equal(await failed, true, 'the failed binary call is resent as an awaited message');
    assert.equal(page.posts.length, 0, 'no script-answered post');
    const resent = JSON.parse(world.posts[0].message);
    assert.deepEqual(resent.payload, [5, 6]);
    assert.equal(resent.options.customProtocolIpcBlocked, true);
    assert.equal(await page.internals.invoke('plugin:fs|write', page.run('[7]')), true);
    assert.equal(await page.internals.invoke('cmd'), true);
    assert.equal(world.posts.length, 3);
    assert.ok(world.posts.every((post) => post.awaited));
    assert.equal(page.requests.length, 1, 'the protocol is not tried again');
  });
});
