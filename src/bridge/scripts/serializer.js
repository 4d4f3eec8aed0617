(function () {
  // Taken while the document is created, before any page code runs, so that page code that
  // replaces them later is never handed what the bridge serializes.
  const stringify = JSON.stringify;
  const isArray = Array.isArray;
  const isView = ArrayBuffer.isView;
  const arrayFrom = Array.from;
  const fromEntries = Object.fromEntries;
  const MapOfDocument = Map;
  const Uint8ArrayOfDocument = Uint8Array;
  const ArrayBufferOfDocument = ArrayBuffer;

  function toIpcValue(_key, value) {
    if (value instanceof MapOfDocument) {
      return fromEntries(value.entries());
    }
    if (value instanceof Uint8ArrayOfDocument) {
      return arrayFrom(value);
    }
    if (value instanceof ArrayBufferOfDocument) {
      return arrayFrom(new Uint8ArrayOfDocument(value));
    }
    if (typeof value === 'object' && value !== null && '__SHELL_TO_IPC_KEY__' in value) {
      return value['__SHELL_TO_IPC_KEY__']();
    }
    return value;
  }

  // The JSON text of a value of the page, or undefined where JSON has none (a function, say).
  function jsonOf(value) {
    return stringify(value, toIpcValue);
  }

  function isBinary(payload) {
    return payload instanceof ArrayBufferOfDocument || isView(payload) || isArray(payload);
  }

  function serializePayload(payload) {
    if (isBinary(payload)) {
      return { contentType: 'application/octet-stream', data: payload };
    }
    return { contentType: 'application/json', data: jsonOf(payload) };
  }

  return { isBinary, jsonOf, serializePayload };
})()
