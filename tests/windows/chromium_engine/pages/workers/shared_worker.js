// Fetches the address the page posts and tells the page whether an answer came.
self.addEventListener('connect', (connection) => {
  const [port] = connection.ports;
  port.onmessage = (event) => {
    fetch(event.data).then(
      () => port.postMessage('answered'),
      () => port.postMessage('failed'),
    );
  };
});
