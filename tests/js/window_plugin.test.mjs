import assert from 'node:assert/strict';
import { it } from 'node:test';

import { FakePage } from './page_harness.mjs';

function mouseDown(page, { attribute, button = 0, detail = 1 }) {
  const calls = [];
  const target = {
    hasAttribute: (name) => name === 'data-shell-drag-region' && attribute !== undefined,
    getAttribute: (name) => (name === 'data-shell-drag-region' ? attribute : null),
  };
  page.listeners.mousedown({
    target,
    button,
    detail,
    preventDefault: () => calls.push('preventDefault'),
    stopImmediatePropagation: () => calls.push('stop'),
  });
  return calls;
}

it('drag regions start dragging or toggle maximize, and nothing else', () => {
  const cases = [
    { attribute: '', command: 'plugin%3Awindow%7Cstart_dragging' },
    { attribute: 'true', command: 'plugin%3Awindow%7Cstart_dragging' },
    { attribute: 'yes', detail: 2, command: 'plugin%3Awindow%7Cinternal_toggle_maximize' },
    { attribute: 'false' },
    { attribute: undefined },
    { attribute: '', button: 2 },
    { attribute: '', detail: 3 },
  ];
  for (const testCase of cases) {
    const page = new FakePage();
    const calls = mouseDown(page, testCase);
    const name = JSON.stringify(testCase);
    if (testCase.command) {
      assert.deepEqual(calls, ['preventDefault', 'stop'], name);
      assert.deepEqual(
        page.requests.map(({ url }) => url),
        [`http://ipc.localhost/${testCase.command}`],
        name,
      );
    } else {
      assert.deepEqual(calls, [], name);
      assert.equal(page.requests.length, 0, name);
    }
  }
});
