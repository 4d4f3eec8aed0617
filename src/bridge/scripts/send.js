(function () {
  // A closure variable, so no global object and no function's source text reveals the key.
  const invokeKey = __SLOT_INVOKE_KEY__;
  const serialize = __SLOT_SERIALIZER__;
  // Where the engine answers a posted message itself, calls with JSON arguments travel that way;
  // binary arguments keep the custom protocol, whose body carries them as they are.
  const awaitedCalls = __SLOT_AWAITED_CALLS__;
  const awaitedCallEvent = __SLOT_AWAITED_CALL_EVENT__;
  const awaitedReplyEvent = __SLOT_AWAITED_REPLY_EVENT__;
  let customProtocolIpcFailed = false;

  function readResponse(response) {
    const contentType = (response.headers.get('content-type') || '').split(',')[0];
    if (contentType === 'application/json') {
      return response.json();
    }
    if (contentType === 'text/plain') {
      return response.text();
    }
    return response.arrayBuffer();
  }

  function sendByCustomProtocol(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = serialize(payload);
    const headers = new Headers((options && options.headers) || {});
    headers.set('Content-Type', contentType);
    headers.set('Shell-Callback', String(callback));
    headers.set('Shell-Error', String(error));
    headers.set('Shell-Invoke-Key', invokeKey);
    const internals = window.__SHELL_INTERNALS__;
    fetch(internals.convertFileSrc(cmd, 'ipc'), { method: 'POST', body: data, headers }).then(
      (response) => {
        const target = response.headers.get('Shell-Response') === 'ok' ? callback : error;
        return readResponse(response).then((value) => internals.runCallback(target, value));
      },
      (reason) => {
        console.warn(
          'the ipc custom protocol failed; the post-message interface is used from now on',
          reason,
        );
        customProtocolIpcFailed = true;
        send(message);
      },
    );
  }

  function postMessageRecord(message) {
    const { cmd, callback, error, payload, options } = message;
    const record = {
      cmd,
      callback,
      error,
      payload,
      options: { ...options, customProtocolIpcBlocked: customProtocolIpcFailed },
      __SHELL_INVOKE_KEY__: invokeKey,
    };
    return serialize(record).data;
  }

  function sendByPostMessage(message) {
    window.ipc.postMessage(postMessageRecord(message));
  }

  // The bridge's script world posts the record and answers with the engine's reply as an event.
  function sendByAwaitedMessage(message) {
    window.dispatchEvent(new CustomEvent(awaitedCallEvent, { detail: postMessageRecord(message) }));
  }

  function bufferOfBase64(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text).buffer;
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let at = 0; at < binary.length; at += 1) bytes[at] = binary.charCodeAt(at);
    return bytes.buffer;
  }

  const replyValueReaders = {
    j: (value) => JSON.parse(value),
    b: bufferOfBase64,
    // A string literal without escapes: the characters between its quotes.
    s: (value) => value.slice(1, -1),
  };

  // A kind letter ("j" JSON, "b" base64 bytes, "s" a plain string literal), the callback id, a
  // space, then the value; empty when the shell could not read the call.
  function receiveAwaitedReply(event) {
    const reply = event.detail;
    if (typeof reply !== 'string' || reply === '') return;
    const space = reply.indexOf(' ');
    const callback = Number(reply.slice(1, space));
    const readValue = replyValueReaders[reply[0]];
    window.__SHELL_INTERNALS__.runCallback(callback, readValue(reply.slice(space + 1)));
  }

  function isBinary(payload) {
    return payload instanceof ArrayBuffer || ArrayBuffer.isView(payload) || Array.isArray(payload);
  }

  // A policy that blocks the custom protocol does not block posted messages; where the engine
  // answers them itself, binary arguments take that way too once the protocol has failed.
  function send(message) {
    if (awaitedCalls && (customProtocolIpcFailed || !isBinary(message.payload))) {
      sendByAwaitedMessage(message);
    } else if (customProtocolIpcFailed) {
      sendByPostMessage(message);
    } else {
      sendByCustomProtocol(message);
    }
  }

  if (awaitedCalls) window.addEventListener(awaitedReplyEvent, receiveAwaitedReply);
  Object.defineProperty(window.__SHELL_INTERNALS__, 'postMessage', { value: send });
})();
