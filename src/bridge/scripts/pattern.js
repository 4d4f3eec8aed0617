function deepFreeze(object) {
  for (const value of Object.values(object)) {
    if (typeof value === 'object' && value !== null) {
      deepFreeze(value);
    }
  }
  return Object.freeze(object);
}

Object.defineProperty(window.__SHELL_INTERNALS__, '__SHELL_PATTERN__', {
  value: deepFreeze({ pattern: 'brownfield' }),
});
