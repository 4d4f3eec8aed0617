// The Linux layer's path of a posted message: the page's `ipc.postMessage` and the sender script,
// each in a context of its own as in its script world, sharing only the window's events.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import vm from 'node:vm';

import { BridgeWorld, renderScripts } from './page_harness.mjs';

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
    assert.deepEqual(world.envelopes, [
      `p${DOCUMENT_ADDRESS}\n{"cmd":"x"}`,
      `p${DOCUMENT_ADDRESS}\nmade a string by the page`,
    ]);
    assert.equal(page.webkit, undefined, 'the page has no handler to post to');
  });

  it('posts a long message beside the start of the envelope instead of joined to it', () => {
    const world = bridgeWorld();
    const long = 'x'.repeat(65536);
    world.dispatch({ type: 'ipc', detail: 'x'.repeat(65535) });
    world.dispatch({ type: 'ipc:call', detail: `${long}\ud800` });
    assert.ok(world.envelopes[0] === `p${DOCUMENT_ADDRESS}\n${'x'.repeat(65535)}`, 'joined');
    assert.ok(Array.isArray(world.envelopes[1]));
    const [start, text, ...rest] = world.envelopes[1];
    assert.equal(start, `a${DOCUMENT_ADDRESS}`);
    assert.ok(text === `${long}\ufffd`, 'the message, its lone surrogate replaced');
    assert.equal(rest.length, 0);
  });

  it('replaces lone surrogates, and posts nothing for an event that carries no text', () => {
    const cases = [
      { detail: 'a\ud800b\udc00', envelopes: [`p${DOCUMENT_ADDRESS}\na\ufffdb\ufffd`] },
      { detail: '', envelopes: [`p${DOCUMENT_ADDRESS}\n`] },
      { detail: { toString: () => 'x' }, envelopes: [] },
      { detail: undefined, envelopes: [] },
      { detail: 7, envelopes: [] },
    ];
    for (const { detail, envelopes } of cases) {
      for (const type of ['ipc', 'ipc:call']) {
        const world = bridgeWorld();
        world.dispatch({ type, detail });
        const expected = type === 'ipc' ? envelopes : envelopes.map((text) => `a${text.slice(1)}`);
        assert.deepEqual(world.envelopes, expected, `${type} ${String(detail)}`);
      }
    }
  });
});
