// The page's reply function, through which the shell runs everything it evaluates in the page's
// own world: it runs a script only if the script carries this document's token. It is in place
// before anything else of the caller can fail, so that no page can put its own under that name.
// The caller gets the function that gives this document its token, once; the send script takes
// the token too, for the calls it makes.
(() => {
  let documentToken = '';
  Object.defineProperty(window, __SLOT_DOCUMENT_REPLY_FUNCTION__, {
    value: (token, reply) => {
      if (documentToken !== '' && token === documentToken) reply();
    },
  });
  const adoptOfSend = window.__SHELL_INTERNALS__.adoptDocumentToken;
  return (token) => {
    if (documentToken !== '') return;
    documentToken = token;
    adoptOfSend(token);
  };
})()
