const dragRegionAttribute = 'data-shell-drag-region';
const commandByClickCount = {
  1: 'plugin:window|start_dragging',
  2: 'plugin:window|internal_toggle_maximize',
};

document.addEventListener('mousedown', (event) => {
  const target = event.target;
  if (!target || typeof target.hasAttribute !== 'function') {
    return;
  }
  if (!target.hasAttribute(dragRegionAttribute)) {
    return;
  }
  if (target.getAttribute(dragRegionAttribute) === 'false' || event.button !== 0) {
    return;
  }
  const command = commandByClickCount[event.detail];
  if (!command) {
    return;
  }
  event.preventDefault();
  event.stopImmediatePropagation();
  window.__SHELL_INTERNALS__.invoke(command);
});
