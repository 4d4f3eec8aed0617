// The Linux layer's path of a posted message: the page's `ipc.postMessage` and the sender script,
// each in a context of its own as in its script world, sharing only the window's events.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import vm from 'node:vm';

import { BridgeWorld, plain, renderScripts } from './page_harness.mjs';

const DOCUMENT_ADDRESS = 'https://editor.example.test/page?q=1';

function bridgeWorld() {
  return new BridgeWorld({ address: DOCUMENT_ADDRESS });
}

function pageBeside(world) {
  const context = { CustomEvent, dispatchEvent: (event) => world.dispatch(event) };
  context.window = context;
  vm.createContext(context);
  vm.runInContext(renderScripts({ platform: 'linux' }).ipcGlobal, context);
  return context;
}

describe('ipc sender script', () => {
  it('passes what the page posts to the handler with the address of the document', () => {
    const world = bridgeWorld();
    const page = pageBeside(world);
    page.ipc.postMessage('{"cmd":"x"}');
    page.ipc.postMessage({ toString: () => 'made a string by the page' });
    assert.deepEqual(plain(world.posts), [
      { address: DOCUMENT_ADDRESS, message: '{"cmd":"x"}', awaited: false },
      { address: DOCUMENT_ADDRESS, message: 'made a string by the page', awaited: false },
    ]);
    assert.equal(page.webkit, undefined, 'the page has no handler to post to');
  });

  it('replaces lone surrogates, and posts no text for an event that carries none', () => {
    const cases = [
      { detail: 'a\ud800b\udc00', message: 'a\ufffdb\ufffd' },
      { detail: '', message: '' },
      { detail: { toString: () => 'x' }, message: null },
      { detail: undefined, message: null },
      { detail: 7, message: null },
    ];
    for (const { detail, message } of cases) {
      const world = bridgeWorld();
      world.dispatch({ type: 'ipc', detail });
      const expected = [{ address: DOCUMENT_ADDRESS, message, awaited: false }];
      assert.deepEqual(plain(world.posts), expected, String(detail));
    }
  });
});
