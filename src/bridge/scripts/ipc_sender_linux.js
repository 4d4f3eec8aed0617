// Runs in the bridge's own script world, which page code cannot reach. It passes every string
// that `ipc.postMessage` of this document hands over to the shell, together with the address of
// this document. `document` and the prototypes read here belong to this world, so a page can
// neither name another sender nor change what is read. The engine's conversion to UTF-8 would cut
// a string at its first lone surrogate, so those are replaced first.
// An awaited call is posted the same way; the engine's answer to it comes back to the page as a
// reply event of this document, so no reply is ever evaluated as script.
// The envelope starts with a kind letter ("p" posted, "a" awaited) and the address. A short one
// is one string, which crosses to the shell faster than an object: the start, a line feed, the
// message; an address never holds a line feed, so the message cannot reach into the address. A
// long message goes beside the start in an array of two strings, which spares copying it whole
// into a joined string.
(function () {
  const handler = window.webkit.messageHandlers[__SLOT_HANDLER_NAME__];
  const sender = document;
  const replyEvent = __SLOT_AWAITED_REPLY_EVENT__;
  const longMessageLength = 65536;
  const post = (kind, message) => {
    const start = kind + sender.URL;
    const text = message.toWellFormed();
    return handler.postMessage(
      text.length < longMessageLength ? start + '\n' + text : [start, text],
    );
  };
  const isString = (message) => typeof message === 'string';
  window.addEventListener(__SLOT_HANDLER_NAME__, (event) => {
    if (isString(event.detail)) post('p', event.detail);
  });
  window.addEventListener(__SLOT_AWAITED_CALL_EVENT__, (event) => {
    if (!isString(event.detail)) return;
    post('a', event.detail).then((reply) => {
      if (reply) window.dispatchEvent(new CustomEvent(replyEvent, { detail: reply }));
    });
  });
})();
