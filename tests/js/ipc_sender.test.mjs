// The Linux layer's path of a posted message: the page's `ipc.postMessage` and the sender script,
// each in a context of its own as in its script world, sharing only the window's events.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import vm from 'node:vm';

import {
  BridgeWorld,
  RECORD_END,
  TOKEN_LENGTH,
  readEnvelope,
  renderScripts,
} from './page_harness.mjs';

const DOCUMENT_ADDRESS = 'https://editor.example.test/page?q=1';

function bridgeWorld() {
  return new BridgeWorld({ address: DOCUMENT_ADDRESS });
}

function pageBeside(world) {
  const context = {
    CustomEvent,
    dispatchEvent: (event) => world.dispatch(event),
    addEventListener: () => {},
    removeEventListener: () => {},
    __SHELL_INTERNALS__: { adoptDocumentToken: () => {} },
  };
  context.window = context;
  vm.createContext(context);
  vm.runInContext(renderScripts({ platform: 'linux' }).ipcGlobal, context);
  return context;
}

// The envelopes of `world` as kind letter, address and message; every one must carry the world's
// token.
function postsOf(world) {
  return world.posts.map(({ token, address, message, awaited }) => {
    assert.equal(token, world.posts[0].token);
    return [awaited ? 'a' : 'p', address, message];
  });
}

describe('ipc sender script', () => {
  it('passes what the page posts to the handler with the token and address of the document', () => {
    const world = bridgeWorld();
    const page = pageBeside(world);
    page.ipc.postMessage('{"cmd":"x"}');
    page.ipc.postMessage({ toString: () => 'made a string by the page' });
    world.dispatch({ type: 'ipc:call', detail: '{"cmd":"y",' });
    assert.deepEqual(postsOf(world), [
      ['p', DOCUMENT_ADDRESS, '{"cmd":"x"}'],
      ['p', DOCUMENT_ADDRESS, 'made a string by the page'],
      ['a', DOCUMENT_ADDRESS, `{"cmd":"y",${RECORD_END}`],
    ]);
    assert.match(world.posts[0].token, new RegExp(`^[0-9a-f]{${TOKEN_LENGTH}}$`));
    assert.ok(world.envelopes[0].startsWith(`p${world.posts[0].token}${DOCUMENT_ADDRESS}\n`));
    assert.equal(page.webkit, undefined, 'the page has no handler to post to');
    const other = bridgeWorld();
    other.dispatch({ type: 'ipc', detail: 'x' });
    assert.notEqual(other.posts[0].token, world.posts[0].token, 'a token for every document');
  });

  it('posts a long message beside the start of the envelope instead of joined to it', () => {
    const world = bridgeWorld();
    const long = 'x'.repeat(65536);
    world.dispatch({ type: 'ipc', detail: 'x'.repeat(65535) });
    world.dispatch({ type: 'ipc:call', detail: `${long}\ud800` });
    assert.equal(typeof world.envelopes[0], 'string', 'joined');
    assert.ok(Array.isArray(world.envelopes[1]));
    const [start, text, ...rest] = world.envelopes[1];
    assert.equal(start, `a${world.posts[0].token}${DOCUMENT_ADDRESS}`);
    assert.ok(text === `${long}\ufffd${RECORD_END}`, 'the message, its lone surrogate replaced');
    assert.equal(rest.length, 0);
  });

  it('replaces lone surrogates, and posts nothing for an event that carries no text', () => {
    const cases = [
      { detail: 'a\ud800b\udc00', messages: ['a\ufffdb\ufffd'] },
      { detail: '', messages: [''] },
      { detail: { toString: () => 'x' }, messages: [] },
      { detail: undefined, messages: [] },
      { detail: 7, messages: [] },
    ];
    for (const { detail, messages } of cases) {
      for (const type of ['ipc', 'ipc:call']) {
        const world = bridgeWorld();
        world.dispatch({ type, detail });
        const [kind, end] = type === 'ipc' ? ['p', ''] : ['a', RECORD_END];
        assert.deepEqual(
          postsOf(world),
          messages.map((message) => [kind, DOCUMENT_ADDRESS, message + end]),
          `${type} ${String(detail)}`,
        );
      }
    }
  });

  it("hands a long reply to the page only with this document's token, and only text", () => {
    const world = bridgeWorld();
    const delivered = [];
    world.page = { deliver: (event) => delivered.push([event.type, event.detail]) };
    const other = bridgeWorld();
    for (const sender of [world, other]) sender.dispatch({ type: 'ipc', detail: 'x' });
    const { token } = world.posts[0];
    world.callLongReply(token, 's5 "long"');
    world.callLongReply(other.posts[0].token, 'j5 1');
    world.callLongReply(token.toUpperCase(), 'j5 2');
    world.callLongReply(token, 7);
    world.callLongReply(token, '');
    world.callLongReply(undefined, 'j5 3');
    assert.deepEqual(delivered, [['ipc:reply', 's5 "long"']]);
  });
});
