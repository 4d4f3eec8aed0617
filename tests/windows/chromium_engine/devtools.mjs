// The DevTools protocol over Chromium's pipe: NUL-terminated JSON messages, commands answered by
// id, events handed to every listener in the order they arrive.

export class DevTools {
  constructor(input, output) {
    this.input = input;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    // A message with a large request body comes in thousands of chunks: they are joined once its
    // end has come, and only each new chunk is searched for it, or reading it would take time
    // that grows with its square.
    let pieces = [];
    output.on('data', (chunk) => {
      let end;
      while ((end = chunk.indexOf(0)) >= 0) {
        pieces.push(chunk.subarray(0, end));
        const message = JSON.parse(Buffer.concat(pieces).toString('utf8'));
        pieces = [];
        chunk = chunk.subarray(end + 1);
        this.receive(message);
      }
      if (chunk.length > 0) pieces.push(chunk);
    });
  }

  // Resolves with the result, rejects with the protocol's error text.
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.input.write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  listen(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  receive(message) {
    if (message.id === undefined) {
      for (const listener of this.listeners) listener(message.method, message.params, message.sessionId);
      return;
    }
    const waiting = this.pending.get(message.id);
    this.pending.delete(message.id);
    if (message.error) waiting.reject(new Error(message.error.message));
    else waiting.resolve(message.result);
  }

  // Commands to a crashed or closed target are never answered.
  sendWithin(milliseconds, method, params, sessionId) {
    return Promise.race([
      this.send(method, params, sessionId),
      new Promise((_, reject) =>
        setTimeout(() => reject(new Error(`${method}: no answer`)), milliseconds).unref(),
      ),
    ]);
  }
}
