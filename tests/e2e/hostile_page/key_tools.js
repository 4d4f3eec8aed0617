// What the hostile pages share: listening for the invoke key as any page can. The send script
// hands each JSON call to the bridge's script world as an event of the window, which any script of
// the page can listen to; that world adds the key, so the page can post a record of its own the
// same way (page_tools.js), but cannot learn the key.
async function heardCalls() {
  const heard = [];
  const listen = (event) => heard.push(String(event.detail));
  window.addEventListener('ipc:call', listen);
  await outcome(internals.invoke('plugin:app|version'));
  window.removeEventListener('ipc:call', listen);
  return heard;
}
