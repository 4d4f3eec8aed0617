import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { FakePage, INVOKE_KEY, plain, reply, scriptSource, settle } from './page_harness.mjs';

describe('globals', () => {
  it('are fixed properties, except plugins', () => {
    const page = new FakePage();
    const fixed = [
      ['window', 'isShell'],
      ['window', '__SHELL_INTERNALS__'],
      ['window', '__SHELL_EVENT_PLUGIN_INTERNALS__'],
      ['window', '__internal_unstable_listeners_function_id__'],
      ['window', 'ipc'],
      ['window.__SHELL_INTERNALS__.plugins', 'path'],
      ['window.__SHELL_EVENT_PLUGIN_INTERNALS__', 'unregisterListener'],
      ...[
        'postMessage',
        'metadata',
        '__SHELL_PATTERN__',
        'ipc',
        'convertFileSrc',
        'transformCallback',
        'unregisterCallback',
        'runCallback',
        'callbacks',
        'invoke',
      ].map((name) => ['window.__SHELL_INTERNALS__', name]),
    ];
    for (const [owner, name] of fixed) {
      const descriptor = page.run(`Object.getOwnPropertyDescriptor(${owner}, '${name}')`);
      assert.ok(descriptor, `${owner}.${name} is defined`);
      const { writable, enumerable, configurable } = descriptor;
      assert.deepEqual(
        { writable, enumerable, configurable },
        { writable: false, enumerable: false, configurable: false },
        `${owner}.${name}`,
      );
    }
    const plugins = page.run("Object.getOwnPropertyDescriptor(window.__SHELL_INTERNALS__, 'plugins')");
    assert.equal(plugins.writable, true);
    assert.equal(page.run('window.isShell'), true);
    assert.ok(page.run('Object.isFrozen(window.__SHELL_INTERNALS__.ipc)'));
    assert.deepEqual(plain(page.internals.__SHELL_PATTERN__), { pattern: 'brownfield' });
    assert.ok(page.run('Object.isFrozen(window.__SHELL_INTERNALS__.__SHELL_PATTERN__)'));
  });

  it('keep the invoke key out of every global and function text', () => {
    const page = new FakePage();
    const exposed = page.run(`(() => {
      const seen = new Set();
      const texts = [];
      const visit = (value, depth) => {
        if (value === null || depth > 3 || seen.has(value)) return;
        if (typeof value === 'string') return texts.push(value);
        if (typeof value !== 'object' && typeof value !== 'function') return;
        seen.add(value);
        if (typeof value === 'function') texts.push(Function.prototype.toString.call(value));
        for (const key of Reflect.ownKeys(value)) {
          const descriptor = Object.getOwnPropertyDescriptor(value, key);
          if ('value' in descriptor) visit(descriptor.value, depth + 1);
        }
      };
      visit(window, 0);
      return texts;
    })()`);
    assert.ok(exposed.some((text) => text.includes('sendByCustomProtocol')), 'the walk saw postMessage');
    assert.ok(!exposed.some((text) => text.includes(INVOKE_KEY)));
  });

  it('carry the platform forms', () => {
    const cases = [
      { platform: 'windows', sep: '\\', delimiter: ';', file: 'http://asset.localhost/C%3A%5Ca%20b' },
      { platform: 'linux', sep: '/', delimiter: ':', file: 'asset://localhost/C%3A%5Ca%20b' },
    ];
    for (const { platform, sep, delimiter, file } of cases) {
      const page = new FakePage({ platform });
      assert.deepEqual(plain(page.internals.plugins.path), { sep, delimiter });
      assert.equal(page.internals.convertFileSrc('C:\\a b'), file);
      assert.deepEqual(plain(page.internals.metadata), {
        currentWindow: { label: 'main' },
        currentWebview: { label: 'main' },
      });
    }
  });

  it('freeze Object.prototype only when asked', () => {
    assert.equal(new FakePage().run('Object.isFrozen(Object.prototype)'), false);
    assert.equal(new FakePage({ freeze: true }).run('Object.isFrozen(Object.prototype)'), true);
  });
});

describe('invoke', () => {
  it('queues calls made before ipc exists and sends them in order once it does', () => {
    const page = new FakePage({ withoutIpc: true });
    page.internals.invoke('first');
    page.internals.invoke('second');
    assert.deepEqual(page.timers.map(({ ms }) => ms), [50], 'one wait for both calls');
    page.tick();
    assert.equal(page.requests.length, 0);
    assert.equal(page.timers.length, 1, 'still waiting');

    page.run(scriptSource('ipc.js'));
    page.tick();
    assert.deepEqual(
      page.requests.map(({ url }) => url),
      ['http://ipc.localhost/first', 'http://ipc.localhost/second'],
    );
    page.internals.invoke('third');
    assert.equal(page.requests.length, 3, 'sent at once when ipc exists');
    assert.equal(page.timers.length, 0);
  });

  it('removes both callbacks when either runs', async () => {
    for (const outcome of ['ok', 'error']) {
      const page = new FakePage();
      page.respond = () => Promise.resolve(reply('"value"', { outcome }));
      const call = page.internals.invoke('cmd');
      assert.equal(page.internals.callbacks.size, 2);
      await call.catch(() => {});
      assert.equal(page.internals.callbacks.size, 0, outcome);
    }
  });

  it('warns about a callback it does not know', async () => {
    const page = new FakePage();
    page.internals.runCallback(4242, null);
    assert.equal(page.warnings.length, 1);
    assert.match(page.warnings[0], /4242/);
    await settle();
  });

  it('keeps a callback registered without once until it is unregistered', () => {
    const page = new FakePage();
    const seen = [];
    const id = page.internals.transformCallback((data) => seen.push(data));
    page.internals.runCallback(id, 1);
    page.internals.runCallback(id, 2);
    page.internals.unregisterCallback(id);
    page.internals.runCallback(id, 3);
    assert.deepEqual(seen, [1, 2]);
    assert.equal(page.warnings.length, 1);
  });
});
