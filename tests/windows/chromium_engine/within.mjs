// A promise bounded in time: it settles as `promise` does, or with `fallback` once `milliseconds`
// have passed first. The timer keeps no process alive.
export function within(milliseconds, promise, fallback = undefined) {
  return Promise.race([
    promise,
    new Promise((resolve) => setTimeout(() => resolve(fallback), milliseconds).unref()),
  ]);
}
