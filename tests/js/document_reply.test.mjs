import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import vm from 'node:vm';

import {
  BridgeWorld,
  FakePage,
  TOKEN_LENGTH,
  plain,
  renderScripts,
  renderShellOutput,
  settle,
} from './page_harness.mjs';

// A Windows page whose custom protocol is blocked, so its calls go over the post-message path.
function blockedPage(options) {
  const page = new FakePage(options);
  page.respond = () => Promise.reject(new TypeError('blocked by policy'));
  return page;
}

function tokenOf(post) {
  return post.slice(0, TOKEN_LENGTH);
}

// The scripts with which the shell answers the call `callback` of the document holding `token`.
function documentReply(token, callback, json) {
  return JSON.parse(renderShellOutput(['document-reply', token, String(callback)], json));
}

// Above the length from which the shell hands JSON over through JSON.parse.
const LARGE_JSON = JSON.stringify({ secret: 's'.repeat(20000) });

describe('replies bound to the document that made the call', () => {
  it('sends a token of the document before every message, out of reach of page code', async () => {
    const page = blockedPage();
    page.run('window.stolen = []; window.chrome.webview.postMessage = (t) => stolen.push(t);');
    page.internals.invoke('first');
    await settle();
    page.run("window.ipc.postMessage('by the page')");

    const [call, byPage] = page.posts;
    assert.match(call, new RegExp(`^[0-9a-f]{${TOKEN_LENGTH}}\\{"cmd":"first"`));
    assert.equal(byPage, tokenOf(call) + 'by the page');
    assert.equal(page.run('stolen.length'), 0, 'the bridge posts through the engine it found');
    const other = blockedPage({ firstRandom: 5000 });
    other.run("window.ipc.postMessage('x')");
    assert.notEqual(tokenOf(other.posts[0]), tokenOf(call), 'a token for every document');
  });

  it('settles the call in the document that made it', async () => {
    for (const json of ['{"done":true}', LARGE_JSON]) {
      const page = blockedPage();
      const result = page.internals.invoke('cmd');
      await settle();
      const { callback } = page.lastRecord();
      for (const script of documentReply(tokenOf(page.posts[0]), callback, json)) page.run(script);
      assert.deepEqual(plain(await result), JSON.parse(json));
    }
  });

  it('leaves the next document untouched by a reply to the one before it', async () => {
    const gone = blockedPage();
    gone.internals.invoke('cmd');
    await settle();
    const { callback } = gone.lastRecord();
    // The next document waits under the same callback id and has replaced JSON.parse.
    const next = blockedPage({ firstRandom: 5000 });
    next.run('window.received = []; JSON.parse = (text) => received.push(text);');
    next.internals.callbacks.set(callback, (data) => next.run('received').push(data));

    for (const script of documentReply(tokenOf(gone.posts[0]), callback, LARGE_JSON)) {
      next.run(script);
    }
    assert.deepEqual(plain(next.run('received')), []);
    assert.deepEqual(next.warnings, []);
  });

  it('keeps the reply function from page code', () => {
    const page = new FakePage();
    page.run('window.__SHELL_DOCUMENT_REPLY__ = (token, reply) => reply();');
    const held = plain(
      page.run("Object.getOwnPropertyDescriptor(window, '__SHELL_DOCUMENT_REPLY__')"),
    );
    assert.deepEqual(held, { writable: false, enumerable: false, configurable: false });
    let ran = false;
    page.window.__SHELL_DOCUMENT_REPLY__('0'.repeat(TOKEN_LENGTH), () => (ran = true));
    assert.equal(ran, false, 'a reply with another token does nothing');
  });

  it('holds the reply function even in a document where the engine offers no postMessage', () => {
    const bare = vm.createContext({ crypto: { getRandomValues: (array) => array } });
    bare.window = bare;
    assert.throws(() => vm.runInContext(renderScripts().ipcGlobal, bare));
    const held = Object.getOwnPropertyDescriptor(bare, '__SHELL_DOCUMENT_REPLY__');
    assert.equal(typeof held.value, 'function');
    assert.equal(held.configurable, false);
  });
});

// On Linux the token is drawn in the bridge's own world, and the page's world takes it from there;
// the two scripts run in either order at the start of the document, before any page code.
describe('the document token of a Linux page', () => {
  const joined = {
    'the bridge world first': () => {
      const world = new BridgeWorld();
      return { world, page: new FakePage({ platform: 'linux', bridgeWorld: world }) };
    },
    'the page first': () => {
      const page = new FakePage({ platform: 'linux' });
      return { world: new BridgeWorld({ page }), page };
    },
  };
  for (const [order, join] of Object.entries(joined)) {
    it(`is the bridge world's in the page's calls and replies, ${order}`, async () => {
      const { world, page } = join();
      page.run("window.ipc.postMessage('x')");
      const { token } = world.posts[0];
      page.internals.invoke('cmd', page.run('new Uint8Array([1])'));
      assert.equal(page.requests[0].headers.get('Shell-Document-Token'), token);

      const ran = [];
      page.window.__SHELL_DOCUMENT_REPLY__(token, () => ran.push('own'));
      page.window.__SHELL_DOCUMENT_REPLY__('0'.repeat(TOKEN_LENGTH), () => ran.push('other'));
      assert.deepEqual(ran, ['own']);

      // Page code that asks as the page's script did, and offers a token of its own, learns and
      // changes nothing.
      const heard = [];
      page.run("window.addEventListener('ipc:document-token', (e) => heard.push(e.detail))");
      page.window.heard = heard;
      page.run("window.dispatchEvent(new CustomEvent('ipc:document-token-request'))");
      page.run(
        "window.dispatchEvent(new CustomEvent('ipc:document-token', { detail: 'f'.repeat(32) }))",
      );
      assert.deepEqual(heard, ['f'.repeat(TOKEN_LENGTH)], 'only its own offer');
      page.internals.invoke('cmd', page.run('new Uint8Array([2])'));
      assert.equal(page.requests[1].headers.get('Shell-Document-Token'), token);
    });
  }
});
