(function () {
  const deliver = window.__internal_unstable_listeners_function_id__;
  if (deliver) {
    deliver({ event: '__SLOT_EVENT__', payload: __SLOT_PAYLOAD__ }, __SLOT_EVENT_IDS__);
  }
})();
