/* Reference-counted objects, interface tables and handler lists. */
#include "engine.h"

/* Supplies the IUnknown methods, the default table slots and the event handler lists for COM
   objects. table_init must run before an object's own methods are set, as it points every slot at
   unmapped, which logs the call and answers E_NOTIMPL, and then sets the three IUnknown slots.
   object_init ties an object to its table and owner. References are counted on the owner, so
   objects grouped under one owner live and end together. */
static HRESULT STDMETHODCALLTYPE unmapped(IUnknown* self) {
  say("unmapped call on %s", ((Object*)self)->name);
  return E_NOTIMPL;
}

static ULONG STDMETHODCALLTYPE add_reference(IUnknown* self) {
  return (ULONG)InterlockedIncrement(&((Object*)self)->owner->references);
}

void object_add_reference(Object* object) { InterlockedIncrement(&object->owner->references); }

void object_release(Object* object) {
  Object* owner = object->owner;
  /* Objects without a destroy function, such as the static ones, simply stay at 0. */
  if (InterlockedDecrement(&owner->references) == 0 && owner->destroy != NULL) {
    owner->destroy(owner);
  }
}

static ULONG STDMETHODCALLTYPE release(IUnknown* self) {
  Object* owner = ((Object*)self)->owner;
  LONG left = InterlockedDecrement(&owner->references);
  /* Destruction happens at exactly 0, so a release too many is reported and does not destroy
     again. */
  if (left < 0) say("%s released once too often", owner->name);
  if (left == 0 && owner->destroy != NULL) owner->destroy(owner);
  return (ULONG)(left < 0 ? 0 : left);
}

static HRESULT STDMETHODCALLTYPE query_interface(IUnknown* self, REFIID id, void** out) {
  Object* object = (Object*)self;
  if (out == NULL) return E_POINTER;
  *out = NULL;
  /* IUnknown is accepted for each object, so the NULL-ended lists need not name it. */
  BOOL known = IsEqualIID(id, &IID_IUnknown);
  for (const IID* const* each = object->interfaces; !known && *each != NULL; ++each) {
    known = IsEqualIID(id, *each);
  }
  if (!known) return E_NOINTERFACE;
  add_reference(self);
  *out = self;
  return S_OK;
}

void table_init(void* table, size_t size) {
  void (**entries)(void) = table;
  for (size_t i = 0; i < size / sizeof *entries; ++i) entries[i] = (void (*)(void))unmapped;
  IUnknownVtbl* unknown = table;
  unknown->QueryInterface = query_interface;
  unknown->AddRef = add_reference;
  unknown->Release = release;
}

void object_init(Object* object, const void* table, const IID* const* interfaces, const char* name,
                 Object* owner, void (*destroy)(Object*)) {
  object->table = table;
  object->interfaces = interfaces;
  object->name = name;
  object->owner = owner != NULL ? owner : object;
  /* An owned object's own count is not used, since each change goes to the owner. */
  object->references = owner != NULL ? 0 : 1;
  object->destroy = destroy;
}

HRESULT handler_add(HandlerList* list, void* handler, EventRegistrationToken* token) {
  if (handler == NULL || token == NULL) return E_INVALIDARG;
  for (int i = 0; i < MAX_HANDLERS; ++i) {
    if (list->items[i] == NULL) {
      list->items[i] = handler;
      IUnknown_AddRef(list->items[i]);
      /* Tokens are the slot plus one, so the first handler gets 1 and a zeroed token matches none. */
      token->value = i + 1;
      return S_OK;
    }
  }
  return E_OUTOFMEMORY;
}

HRESULT handler_remove(HandlerList* list, EventRegistrationToken token) {
  if (token.value < 1 || token.value > MAX_HANDLERS) return S_OK;
  IUnknown* handler = list->items[token.value - 1];
  /* Cleared before the release, which may run the program's code. */
  list->items[token.value - 1] = NULL;
  if (handler != NULL) IUnknown_Release(handler);
  return S_OK;
}

/* Each handler copied gains a reference, so it outlives its removal while an event is being
   raised. The caller releases them and provides room for MAX_HANDLERS. */
int handler_snapshot(const HandlerList* list, IUnknown** out) {
  int count = 0;
  for (int i = 0; i < MAX_HANDLERS; ++i) {
    if (list->items[i] != NULL) {
      out[count] = list->items[i];
      IUnknown_AddRef(out[count]);
      ++count;
    }
  }
  return count;
}
