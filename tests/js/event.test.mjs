import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { describe, it } from 'node:test';
import vm from 'node:vm';

import { FakePage, plain } from './page_harness.mjs';

const renderer = process.env.QUARVEX_RENDER_EVENT_SCRIPTS;
if (!renderer) {
  throw new Error('QUARVEX_RENDER_EVENT_SCRIPTS must name the render_event_scripts program');
}

function listenScript(event, target, eventId, handlerId) {
  const args = ['listen', event, JSON.stringify(target), String(eventId), String(handlerId)];
  return execFileSync(renderer, args).toString();
}

function deliveryScript(event, payload, ids) {
  const args = ['delivery', event, JSON.stringify(payload), ...ids.map(String)];
  return execFileSync(renderer, args).toString();
}

// Registers `handler` and evaluates the shell's listen script for it, as `listen` does.
function listen(page, event, eventId, handler, target = { kind: 'Any' }) {
  const handlerId = page.internals.transformCallback(handler);
  page.run(listenScript(event, target, eventId, handlerId));
  return handlerId;
}

function descriptor(page, owner, name) {
  const { writable, enumerable, configurable } = page.run(
    `Object.getOwnPropertyDescriptor(${owner}, ${JSON.stringify(name)})`,
  );
  return { writable, enumerable, configurable };
}

const fixed = { writable: false, enumerable: false, configurable: false };
const registry = 'window.__internal_unstable_listeners_object_id__';

describe('listen script', () => {
  it('creates the registry on first use and adds one configurable entry per listener', () => {
    const page = new FakePage();
    const first = listen(page, 'saved', 0, () => {}, { kind: 'Window', label: 'main' });
    const second = listen(page, 'saved', 1, () => {});
    listen(page, 'other', 2, () => {});

    assert.deepEqual(descriptor(page, 'window', '__internal_unstable_listeners_object_id__'), fixed);
    assert.deepEqual(descriptor(page, registry, 'saved'), fixed);
    assert.deepEqual(descriptor(page, `${registry}.saved`, '0'), {
      writable: false,
      enumerable: false,
      configurable: true,
    });
    assert.equal(page.run(`Object.getPrototypeOf(${registry})`), null);
    assert.equal(page.run(`Object.getPrototypeOf(${registry}.saved)`), null);
    assert.deepEqual(plain(page.run(`${registry}.saved[0]`)), {
      target: { kind: 'Window', label: 'main' },
      handlerId: first,
    });
    assert.deepEqual(plain(page.run(`${registry}.saved[1]`)), {
      target: { kind: 'Any' },
      handlerId: second,
    });
    assert.deepEqual(plain(page.run(`Reflect.ownKeys(${registry})`)), ['saved', 'other']);
  });

  it('treats names that objects use internally as plain names', () => {
    const page = new FakePage();
    const seen = [];
    listen(page, '__proto__', 5, (record) => seen.push(record.event));
    listen(page, 'constructor', 6, (record) => seen.push(record.event));
    page.run(deliveryScript('__proto__', null, [5]));
    page.run(deliveryScript('constructor', null, [6]));
    page.run(deliveryScript('toString', null, [6]));
    assert.deepEqual(seen, ['__proto__', 'constructor']);
  });
});

describe('delivery', () => {
  it('runs the listed handlers in order with one shared record', () => {
    const page = new FakePage();
    const calls = [];
    const handler = (name) => (record) => calls.push({ name, record, id: record.id });
    listen(page, 'shell://drag-drop', 4, handler('first'));
    listen(page, 'shell://drag-drop', 9, handler('second'));
    listen(page, 'shell://drag-drop', 12, handler('not listed'));
    const payload = { paths: ["C:\\it's.txt", 'b\u2028c'], position: { x: 1.5, y: null } };

    page.run(deliveryScript('shell://drag-drop', payload, [4, 9]));

    assert.deepEqual(
      calls.map(({ name, id }) => [name, id]),
      [
        ['first', 4],
        ['second', 9],
      ],
    );
    const [first, second] = calls;
    assert.equal(first.record, second.record);
    assert.equal(first.record.id, 9, 'a kept record shows the id of the last handler');
    assert.deepEqual(plain(first.record), { event: 'shell://drag-drop', payload, id: 9 });
  });

  it('passes over stale ids and names without listeners', () => {
    const page = new FakePage();
    const calls = [];
    listen(page, 'saved', 3, (record) => calls.push(record.id));
    page.run(deliveryScript('saved', 1, [0, 7]));
    page.run(deliveryScript('saved', 1, []));
    page.run(deliveryScript('unknown', 1, [3]));
    assert.deepEqual(calls, []);
    assert.deepEqual(page.warnings, []);
  });

  it('does nothing in a document the shell did not prepare', () => {
    const context = vm.createContext({});
    context.window = context;
    vm.runInContext(deliveryScript('saved', { a: 1 }, [0]), context);
    assert.equal(context.__internal_unstable_listeners_object_id__, undefined);
  });
});

describe('unregisterListener', () => {
  it('drops the handler and leaves the listener entry', () => {
    const page = new FakePage();
    const calls = [];
    const handlerId = listen(page, 'saved', 2, () => calls.push('dropped'));
    listen(page, 'saved', 3, () => calls.push('kept'));
    const unregister = page.run('window.__SHELL_EVENT_PLUGIN_INTERNALS__.unregisterListener');

    unregister('saved', 2);
    unregister('saved', 99);
    unregister('never-listened', 2);

    assert.equal(page.run(`${registry}.saved[2].handlerId`), handlerId);
    page.run(deliveryScript('saved', null, [2, 3]));
    assert.deepEqual(calls, ['kept']);
    assert.equal(page.warnings.length, 1);
    assert.match(page.warnings[0], new RegExp(`callback id ${handlerId}\\b`));
  });

  it('does nothing before the first listener', () => {
    const page = new FakePage();
    page.run("window.__SHELL_EVENT_PLUGIN_INTERNALS__.unregisterListener('saved', 0)");
    assert.equal(page.run(registry), undefined);
  });
});
