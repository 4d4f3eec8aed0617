// Fetches the address the page posts and tells the page whether an answer came.
self.addEventListener('message', (event) => {
  fetch(event.data).then(
    () => event.source.postMessage('answered'),
    () => event.source.postMessage('failed'),
  );
});
