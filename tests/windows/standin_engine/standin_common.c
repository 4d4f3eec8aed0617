#include <stdarg.h>
#include <stdio.h>

#include "standin.h"

static HRESULT STDMETHODCALLTYPE not_implemented(void) { return E_NOTIMPL; }

static Object* objects;

static ULONG STDMETHODCALLTYPE add_reference(IUnknown* self) {
  return (ULONG)InterlockedIncrement(&((Object*)self)->references);
}

static ULONG STDMETHODCALLTYPE release(IUnknown* self) {
  Object* object = (Object*)self;
  if (object->references <= 1) {
    fault("%s released once too often", object->name);
    return 1;
  }
  return (ULONG)InterlockedDecrement(&object->references);
}

static HRESULT STDMETHODCALLTYPE query_interface(IUnknown* self, REFIID id, void** out) {
  Object* object = (Object*)self;
  if (out == NULL) return E_POINTER;
  BOOL known = IsEqualIID(id, &IID_IUnknown);
  for (const IID* const* next = object->interfaces; !known && *next != NULL; ++next) {
    known = IsEqualIID(id, *next);
  }
  if (!known) {
    *out = NULL;
    return E_NOINTERFACE;
  }
  *out = self;
  add_reference(self);
  return S_OK;
}

/* Overwrites the whole table, so it has to run before an object's own methods are put in. `size`
   is in bytes. */
void table_init(void* table, size_t size) {
  void (**entries)(void) = table;
  for (size_t i = 0; i < size / sizeof *entries; ++i) entries[i] = (void (*)(void))not_implemented;
  IUnknownVtbl* unknown = table;
  unknown->QueryInterface = query_interface;
  unknown->AddRef = add_reference;
  unknown->Release = release;
}

/* Call it once per object: linking one a second time would make the list circular and
   objects_check_released endless. */
void object_register(Object* object, const void* table, const IID* const* interfaces,
                     const char* name) {
  object->table = table;
  object->interfaces = interfaces;
  object->name = name;
  object->references = 1;
  object->next = objects;
  objects = object;
}

void* hand_out(void* object) {
  add_reference(object);
  return object;
}

void objects_check_released(void) {
  for (Object* object = objects; object != NULL; object = object->next) {
    if (object->references != 1) {
      fault("%s still has %ld references", object->name, object->references - 1);
    }
  }
}

void say(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  fputs("engine: ", stderr);
  vfprintf(stderr, format, arguments);
  fputc('\n', stderr);
  fflush(stderr);
  va_end(arguments);
}

char* narrow(const wchar_t* text) {
  if (text == NULL) return _strdup("(null)");
  /* The length of -1 makes the size include the closing null. */
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  char* result = malloc((size_t)size);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result, size, NULL, NULL);
  return result;
}

#define MAX_STEPS 64
static struct {
  UINT_PTR timer;
  void (*step)(void);
  void (*step_with)(void*);
  void* context;
} steps[MAX_STEPS];

static void CALLBACK run_step(HWND window, UINT message, UINT_PTR timer, DWORD time) {
  (void)window, (void)message, (void)time;
  check_outside_resource_event("a message loop ran");
  /* Timers from SetTimer repeat; killing this one makes the step run once. */
  KillTimer(NULL, timer);
  for (int i = 0; i < MAX_STEPS; ++i) {
    if (steps[i].timer == timer) {
      /* Freed before the step runs, so that the step can schedule another even when every other
         place is taken. */
      steps[i].timer = 0;
      if (steps[i].step != NULL) {
        steps[i].step();
      } else {
        steps[i].step_with(steps[i].context);
      }
      return;
    }
  }
}

static void schedule(UINT milliseconds, void (*step)(void), void (*step_with)(void*),
                     void* context) {
  for (int i = 0; i < MAX_STEPS; ++i) {
    if (steps[i].timer == 0) {
      steps[i].step = step;
      steps[i].step_with = step_with;
      steps[i].context = context;
      /* Without a window the system chooses the timer's id and returns it; run_step finds the
         place by that id. */
      steps[i].timer = SetTimer(NULL, 0, milliseconds, run_step);
      return;
    }
  }
  fault("too many steps waiting");
}

void later(UINT milliseconds, void (*step)(void)) { schedule(milliseconds, step, NULL, NULL); }

void later_with(UINT milliseconds, void (*step)(void*), void* context) {
  schedule(milliseconds, NULL, step, context);
}

HRESULT handler_add(HandlerList* list, void* handler, EventRegistrationToken* token) {
  for (int i = 0; i < MAX_HANDLERS; ++i) {
    if (list->items[i] == NULL) {
      /* Kept, so held: the program may let go of its own reference at once. */
      IUnknown_AddRef((IUnknown*)handler);
      list->items[i] = handler;
      token->value = i + 1;
      return S_OK;
    }
  }
  return E_OUTOFMEMORY;
}

void handler_remove(HandlerList* list, EventRegistrationToken token) {
  /* Valid tokens run from 1 to 4, so a zeroed token is refused too, as is one whose handler was
     already removed. */
  if (token.value < 1 || token.value > MAX_HANDLERS || list->items[token.value - 1] == NULL) {
    fault("removal of a handler that is not registered");
    return;
  }
  IUnknown_Release((IUnknown*)list->items[token.value - 1]);
  list->items[token.value - 1] = NULL;
}
