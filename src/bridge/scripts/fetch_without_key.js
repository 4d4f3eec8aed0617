// For engines that do not hand the shell every request to its hosts (those of service workers
// among them): a call the document sends with the invoke key could be forwarded by the page's
// service worker, unseen by the shell, to whatever listens on this machine. The document's fetch,
// which the send script takes after this runs, refuses any request that carries the key's header;
// the send script then sends its calls as posted messages for good, which never leave the engine.
// What it needs is taken now, before page code can replace it.
(function () {
  const fetchOfDocument = window.fetch.bind(window);
  const hasOwn = Object.hasOwn;
  const rejected = Promise.reject.bind(Promise);
  const TypeErrorOfDocument = TypeError;
  const keyHeader = __SLOT_KEY_HEADER__;

  function fetch(input, init) {
    const headers = init === null || init === undefined ? undefined : init.headers;
    if (headers !== null && typeof headers === 'object' && hasOwn(headers, keyHeader)) {
      return rejected(new TypeErrorOfDocument('this web engine cannot keep the ipc protocol local'));
    }
    return fetchOfDocument(input, init);
  }

  window.fetch = fetch;
})();
