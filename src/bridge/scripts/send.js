(function () {
  // A closure variable, so no global object and no function's source text reveals the key.
  const invokeKey = __SLOT_INVOKE_KEY__;
  const serialize = __SLOT_SERIALIZER__;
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

  function sendByPostMessage(message) {
    const { cmd, callback, error, payload, options } = message;
    const record = {
      cmd,
      callback,
      error,
      payload,
      options: { ...options, customProtocolIpcBlocked: customProtocolIpcFailed },
      __SHELL_INVOKE_KEY__: invokeKey,
    };
    window.ipc.postMessage(serialize(record).data);
  }

  function send(message) {
    if (customProtocolIpcFailed) {
      sendByPostMessage(message);
    } else {
      sendByCustomProtocol(message);
    }
  }

  Object.defineProperty(window.__SHELL_INTERNALS__, 'postMessage', { value: send });
})();
