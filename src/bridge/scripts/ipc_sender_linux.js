// Runs in the bridge's own script world, which page code cannot reach. It passes every string
// that `ipc.postMessage` of this document hands over to the shell, together with the address of
// this document. `document` and the prototypes read here belong to this world, so a page can
// neither name another sender nor change what is read. The engine's conversion to UTF-8 would cut
// a string at its first lone surrogate, so those are replaced first.
// An awaited call is the page's record without its last member, the invoke key, which this world
// adds: the key never passes through the document, where page code could read it. The call is
// posted the same way; the engine's answer to it comes back to the page as a reply event of this
// document, so no reply is ever evaluated as script.
// The envelope starts with a kind letter ("p" posted, "a" awaited), this document's token and its
// address. A short one is one string, which crosses to the shell faster than an object: the
// start, a line feed, the message; an address never holds a line feed, so the message cannot
// reach into the address. A long message goes beside the start in an array of two strings, which
// spares copying it whole into a joined string.
// The engine hands a long answer over faster as the argument of a function call than as the reply
// to the message, so the shell calls the long-reply function of this world with the token and the
// answer instead. The token is drawn afresh for every document: an answer meant for a document
// that has since gone is dropped, not handed to the next one. The page's world gets the token too,
// for the reply function through which the shell runs its scripts there: it is offered as a
// cancelable event, which the page's `ipc` script cancels when it takes the token, and offered
// again, once, when that script asks for it after this one ran.
(function () {
  const handler = window.webkit.messageHandlers[__SLOT_HANDLER_NAME__];
  const sender = document;
  const replyEvent = __SLOT_AWAITED_REPLY_EVENT__;
  // Page code that posts a text of its own this way gets nothing that `invoke` would not give it.
  // No token of that text can reach into the key's string, so the parser's message about a text
  // that does not parse, which the page may see, never quotes the key; and with the one closing
  // brace the key can only be a member of the record itself.
  const recordEnd = __SLOT_RECORD_END__;
  const longMessageLength = 65536;
  const documentToken = Array.from(crypto.getRandomValues(new Uint8Array(16)), (byte) =>
    byte.toString(16).padStart(2, '0'),
  ).join('');
  const post = (kind, message) => {
    const start = kind + documentToken + sender.URL;
    const text = message.toWellFormed();
    return handler.postMessage(
      text.length < longMessageLength ? start + '\n' + text : [start, text],
    );
  };
  const isString = (message) => typeof message === 'string';
  const passReply = (reply) => {
    if (isString(reply) && reply !== '') {
      window.dispatchEvent(new CustomEvent(replyEvent, { detail: reply }));
    }
  };
  const tokenEvent = __SLOT_DOCUMENT_TOKEN_EVENT__;
  const requestEvent = __SLOT_DOCUMENT_TOKEN_REQUEST_EVENT__;
  const offerToken = () =>
    !window.dispatchEvent(new CustomEvent(tokenEvent, { detail: documentToken, cancelable: true }));
  const answerRequest = () => {
    if (offerToken()) window.removeEventListener(requestEvent, answerRequest);
  };
  if (!offerToken()) window.addEventListener(requestEvent, answerRequest);
  Object.defineProperty(window, __SLOT_LONG_REPLY_FUNCTION__, {
    value: (token, reply) => {
      if (token === documentToken) passReply(reply);
    },
  });
  window.addEventListener(__SLOT_HANDLER_NAME__, (event) => {
    if (isString(event.detail)) post('p', event.detail);
  });
  window.addEventListener(__SLOT_AWAITED_CALL_EVENT__, (event) => {
    if (isString(event.detail)) post('a', event.detail + recordEnd).then(passReply);
  });
})();
