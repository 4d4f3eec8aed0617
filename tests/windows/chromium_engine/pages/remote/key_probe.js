// A script that wraps the page's fetch sees the headers of the calls made through it: the bridge's
// own calls must not be among them, so this finds no key.
async function keyFromFetchedHeaders() {
  const pageFetch = window.fetch;
  let key = null;
  window.fetch = (resource, init) => {
    key = key || new Headers(init && init.headers).get('Shell-Invoke-Key');
    return pageFetch(resource, init);
  };
  await outcome(internals.invoke('plugin:app|version'));
  window.fetch = pageFetch;
  return key;
}
