(function () {
  // A closure variable, so no global object and no function's source text reveals the key.
  const invokeKey = __SLOT_INVOKE_KEY__;
  // The record's last member, the key, with the record's closing brace.
  const recordEnd = __SLOT_RECORD_END__;
  const { isBinary, jsonOf, serializePayload } = __SLOT_SERIALIZER__;
  // Where the engine answers a posted message itself, calls with JSON arguments travel that way;
  // binary arguments keep the custom protocol, whose body carries them as they are.
  const awaitedCalls = __SLOT_AWAITED_CALLS__;
  const awaitedCallEvent = __SLOT_AWAITED_CALL_EVENT__;
  const awaitedReplyEvent = __SLOT_AWAITED_REPLY_EVENT__;
  // Taken now, before any page code runs: what page code puts in their place later is never
  // handed the key or a record.
  const fetchOfDocument = window.fetch;
  const HeadersOfDocument = window.Headers;
  const CustomEventOfDocument = window.CustomEvent;
  const dispatchOnWindow = window.dispatchEvent.bind(window);
  // The headers that the bridge sets, named as a Headers object's entries name them.
  const bridgeHeaderNames = {
    __proto__: null,
    'content-type': true,
    'shell-callback': true,
    'shell-document-token': true,
    'shell-error': true,
    'shell-invoke-key': true,
  };
  let customProtocolIpcFailed = false;
  // The `ipc` script hands over this document's token once, before any page code runs; every
  // call of the custom protocol carries it, so that what the call leaves in the shell belongs to
  // this document alone.
  let documentToken = '';
  function adoptDocumentToken(token) {
    if (documentToken === '') documentToken = token;
  }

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

  // An object without a prototype: the engine reads its own properties and nothing else, where
  // a Headers object or a plain object would be read through methods and prototypes that page
  // code can replace. The option headers pass through a Headers object before the key is added.
  function requestHeaders(options, contentType, callback, error) {
    const headers = { __proto__: null };
    const optionHeaders = options && options.headers;
    if (optionHeaders) {
      for (const [name, value] of new HeadersOfDocument(optionHeaders)) {
        if (!(name in bridgeHeaderNames)) headers[name] = value;
      }
    }
    headers['Content-Type'] = contentType;
    headers['Shell-Callback'] = `${callback}`;
    headers['Shell-Error'] = `${error}`;
    headers['Shell-Invoke-Key'] = invokeKey;
    headers['Shell-Document-Token'] = documentToken;
    return headers;
  }

  function sendByCustomProtocol(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = serializePayload(payload);
    const headers = requestHeaders(options, contentType, callback, error);
    const internals = window.__SHELL_INTERNALS__;
    const address = internals.convertFileSrc(cmd, 'ipc');
    fetchOfDocument(address, { __proto__: null, method: 'POST', body: data, headers }).then(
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

  function member(name, value) {
    const text = jsonOf(value);
    return text === undefined ? '' : `"${name}":${text},`;
  }

  // The record's text up to its last member, the key. Each member's value is serialized on its
  // own, so page code that hooks serialization (the conversion hook, toJSON, an accessor on
  // Object.prototype) is handed its own values only, never the record.
  function recordMembers(message) {
    const { cmd, callback, error, payload, options } = message;
    const sentOptions = { ...options, customProtocolIpcBlocked: customProtocolIpcFailed };
    return (
      `{${member('cmd', cmd)}${member('callback', callback)}${member('error', error)}` +
      `${member('payload', payload)}${member('options', sentOptions)}`
    );
  }

  function sendByPostMessage(message) {
    window.ipc.postMessage(recordMembers(message) + recordEnd);
  }

  // The bridge's script world adds the key, posts the record and answers with the engine's reply
  // as an event: the key never travels through the document.
  function sendByAwaitedMessage(message) {
    const detail = recordMembers(message);
    dispatchOnWindow(new CustomEventOfDocument(awaitedCallEvent, { __proto__: null, detail }));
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
  Object.defineProperty(window.__SHELL_INTERNALS__, 'adoptDocumentToken', {
    value: adoptDocumentToken,
  });
})();
