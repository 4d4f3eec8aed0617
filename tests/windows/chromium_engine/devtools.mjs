// The DevTools protocol over Chromium's pipe: NUL-terminated JSON messages, commands answered by
// id, events handed to every listener in the order they arrive.

export class DevTools {
  constructor(input, output) {
    this.input = input;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    let buffered = Buffer.alloc(0);
    output.on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      let end;
      while ((end = buffered.indexOf(0)) >= 0) {
        const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
        buffered = buffered.subarray(end + 1);
        this.receive(message);
      }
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
