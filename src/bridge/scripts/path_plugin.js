Object.defineProperty(window.__SHELL_INTERNALS__.plugins, 'path', {
  value: { sep: __SLOT_PATH_SEPARATOR__, delimiter: __SLOT_PATH_DELIMITER__ },
});
