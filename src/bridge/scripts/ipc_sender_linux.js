// Runs in the bridge's own script world, which page code cannot reach. It passes every string
// that `ipc.postMessage` of this document hands over to the shell, together with the address of
// this document. `document` and the prototypes read here belong to this world, so a page can
// neither name another sender nor change what is read. The engine's conversion to UTF-8 would cut
// a string at its first lone surrogate, so those are replaced first.
(function () {
  const handler = window.webkit.messageHandlers[__SLOT_HANDLER_NAME__];
  const sender = document;
  window.addEventListener(__SLOT_HANDLER_NAME__, (event) => {
    const message = event.detail;
    handler.postMessage({
      address: sender.URL,
      message: typeof message === 'string' ? message.toWellFormed() : null,
    });
  });
})();
