/* Web resource requests that Chromium paused for the program's filters, their deferrals and the
 * responses the program makes. A request is answered when its deferral completes (or when the
 * handlers return without one): with the response put, or passed on to the network without one.
 * One never completed stays paused in Chromium, as the engine leaves it pending. */
#include "engine.h"
/* After the engine header, whose COBJMACROS the stream calls below need. */
#include <shlwapi.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

/* ---- responses ---- */

typedef struct Response {
  /* Has to stay the first member: the same address is used as an Object, as a Response and as the
     interface pointer the program holds. */
  Object object;
  int status;
  wchar_t* reason;
  wchar_t* headers;
  /* NULL when the response has no body; otherwise the response holds its own reference. */
  IStream* content;
} Response;

static ICoreWebView2WebResourceResponseVtbl response_table;
static const IID* const response_interfaces[] = {&IID_ICoreWebView2WebResourceResponse, NULL};

static void response_destroy(Object* object) {
  Response* response = (Response*)object;
  if (response->content != NULL) IStream_Release(response->content);
  free(response->reason);
  free(response->headers);
  free(response);
}

static HRESULT STDMETHODCALLTYPE response_get_status(ICoreWebView2WebResourceResponse* self,
                                                     int* status) {
  *status = ((Response*)self)->status;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE response_get_reason(ICoreWebView2WebResourceResponse* self,
                                                     LPWSTR* reason) {
  *reason = com_copy(((Response*)self)->reason);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE response_get_content(ICoreWebView2WebResourceResponse* self,
                                                      IStream** content) {
  *content = ((Response*)self)->content;
  /* The caller gets a reference of its own to the same stream, so it also shares the stream's read
     position. */
  if (*content != NULL) IStream_AddRef(*content);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE create_response(ICoreWebView2Environment10* self, IStream* content,
                                          int status, LPCWSTR reason, LPCWSTR headers,
                                          ICoreWebView2WebResourceResponse** out) {
  (void)self;
  if (out == NULL) return E_POINTER;
  /* The static table is all zero until first used, so an empty QueryInterface slot means it is
     still to be filled. tables_init does not cover it, because a program can make a response
     before any request has come. */
  if (response_table.QueryInterface == NULL) {
    table_init(&response_table, sizeof response_table);
    response_table.get_StatusCode = response_get_status;
    response_table.get_ReasonPhrase = response_get_reason;
    response_table.get_Content = response_get_content;
  }
  Response* response = calloc(1, sizeof *response);
  /* The object starts with one reference, and that is the one handed to the caller, so no AddRef
     follows. */
  object_init(&response->object, &response_table, response_interfaces, "response", NULL,
              response_destroy);
  response->status = status;
  /* Copied, since the caller may free its strings after the call. NULL becomes an empty string, so
     finish can encode both texts without checking. */
  response->reason = _wcsdup(reason != NULL ? reason : L"");
  response->headers = _wcsdup(headers != NULL ? headers : L"");
  response->content = content;
  if (content != NULL) IStream_AddRef(content);
  *out = (ICoreWebView2WebResourceResponse*)response;
  return S_OK;
}

/* Reads from the stream's current position, not from its start, and returns text that the caller
   frees. A NULL stream is read as no bytes. */
static char* read_stream_base64(IStream* stream) {
  size_t size = 0, capacity = 1 << 16;
  unsigned char* bytes = malloc(capacity);
  ULONG read = 0;
  while (stream != NULL) {
    /* At least 32 KiB are free for each read; the buffer doubles from 64 KiB as needed. */
    if (capacity - size < 1 << 15) bytes = realloc(bytes, capacity *= 2);
    /* A stream may give fewer bytes than asked for before its end, so a short read goes on; a read
       of 0 bytes ends the loop. */
    if (FAILED(IStream_Read(stream, bytes + size, (ULONG)(capacity - size), &read)) || read == 0) {
      break;
    }
    size += read;
  }
  char* text = base64_encode(bytes, size);
  free(bytes);
  return text;
}

/* ---- one paused request ---- */

typedef struct Pending {
  /* The owner of the three objects below, whose references are counted here. It must stay first,
     as pending_destroy casts its address to the whole Pending. */
  Object args;
  Object request;
  Object headers;
  Object deferral;
  /* The relay's name for the request, sent back with "continue" or "respond" so that the answer
     finds it. */
  char* id;
  wchar_t* method;
  wchar_t* uri;
  /* Runs parallel to values: names[i] belongs to values[i] for i below header_count. */
  wchar_t** names;
  wchar_t** values;
  int header_count;
  unsigned char* body;
  size_t body_size;
  /* Kept apart from body_size so that a body of no bytes differs from no body at all. */
  BOOL has_body;
  int context;
  Response* response;
  /* Set when a handler takes the deferral; from then on the answer waits for complete. */
  BOOL deferred;
  /* Set once the answer is being sent. After that put_response and complete are refused. */
  BOOL finished;
} Pending;

/* Steps back from an embedded object to the Pending around it. The member must be the one whose
   interface self is; another would give a wrong address. */
#define PENDING_OF(self, member) ((Pending*)((char*)(self)-offsetof(Pending, member)))

static ICoreWebView2WebResourceRequestedEventArgsVtbl args_table;
static ICoreWebView2WebResourceRequestVtbl request_table;
static ICoreWebView2HttpRequestHeadersVtbl headers_table;
static ICoreWebView2DeferralVtbl deferral_table;
static const IID* const args_interfaces[] = {&IID_ICoreWebView2WebResourceRequestedEventArgs, NULL};
static const IID* const request_interfaces[] = {&IID_ICoreWebView2WebResourceRequest, NULL};
static const IID* const headers_interfaces[] = {&IID_ICoreWebView2HttpRequestHeaders, NULL};
static const IID* const deferral_interfaces[] = {&IID_ICoreWebView2Deferral, NULL};

/* Runs when the count on args reaches 0, that is when the program has let go of the arguments,
   request, headers, deferral and iterators alike. */
static void pending_destroy(Object* object) {
  Pending* pending = (Pending*)object;
  /* Reached unfinished when a deferral was taken and released without being completed. No answer
     is sent from here. */
  if (!pending->finished) say("request dropped while pending: %s", pending->id);
  for (int i = 0; i < pending->header_count; ++i) {
    free(pending->names[i]);
    free(pending->values[i]);
  }
  free(pending->names);
  free(pending->values);
  /* Gives back the reference that put_response took. */
  if (pending->response != NULL) object_release(&pending->response->object);
  free(pending->id);
  free(pending->method);
  free(pending->uri);
  free(pending->body);
  free(pending);
}

/* Sends the one answer to a request. resource_requested calls it only if no deferral was taken,
   and complete only if it has not run yet, so the two cannot both answer. */
static void finish(Pending* pending) {
  /* Set before the response's stream is read, since that may be the program's own code and could
     call back into these objects. */
  pending->finished = TRUE;
  Response* response = pending->response;
  /* No response was put, or NULL was put last: the request goes on to the network. */
  if (response == NULL) {
    link_send("continue\t%s", pending->id);
    return;
  }
  /* Reason, headers and body go in base64, because a tab or line break inside them would otherwise
     split the line sent to the relay. */
  char* reason = wide_base64(response->reason);
  char* headers = wide_base64(response->headers);
  char* body = read_stream_base64(response->content);
  link_send("respond\t%s\t%d\t%s\t%s\t%s", pending->id, response->status, reason, headers, body);
  free(reason);
  free(headers);
  free(body);
}

/* ---- arguments ---- */

static HRESULT STDMETHODCALLTYPE get_request(ICoreWebView2WebResourceRequestedEventArgs* self,
                                             ICoreWebView2WebResourceRequest** request) {
  *request = (ICoreWebView2WebResourceRequest*)&PENDING_OF(self, args)->request;
  /* Counted on args, the owner, so a program that keeps only the request still keeps the whole
     Pending alive. */
  ICoreWebView2WebResourceRequest_AddRef(*request);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE put_response(ICoreWebView2WebResourceRequestedEventArgs* self,
                                              ICoreWebView2WebResourceResponse* response) {
  Pending* pending = PENDING_OF(self, args);
  if (pending->finished) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  /* The new response gains its reference before the old one loses its own. If the same response is
     put twice, the other order could free it in between. */
  if (response != NULL) ICoreWebView2WebResourceResponse_AddRef(response);
  if (pending->response != NULL) object_release(&pending->response->object);
  /* The cast relies on the response having come from create_response; an object of another make
     has no such layout. */
  pending->response = (Response*)response;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_deferral(ICoreWebView2WebResourceRequestedEventArgs* self,
                                              ICoreWebView2Deferral** deferral) {
  Pending* pending = PENDING_OF(self, args);
  /* A request has a single deferral, so a second call fails and leaves the out pointer as it was. */
  if (pending->deferred) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  /* Tells resource_requested not to answer when the handlers return. */
  pending->deferred = TRUE;
  *deferral = (ICoreWebView2Deferral*)&pending->deferral;
  ICoreWebView2Deferral_AddRef(*deferral);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_context(ICoreWebView2WebResourceRequestedEventArgs* self,
                                             COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) {
  *context = (COREWEBVIEW2_WEB_RESOURCE_CONTEXT)PENDING_OF(self, args)->context;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE complete(ICoreWebView2Deferral* self) {
  Pending* pending = PENDING_OF(self, deferral);
  if (pending->finished) {
    say("deferral completed twice");
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  /* Sends whatever response is in place now, so the program has to put it before it completes the
     deferral. */
  finish(pending);
  return S_OK;
}

/* ---- request ---- */

static HRESULT STDMETHODCALLTYPE get_uri(ICoreWebView2WebResourceRequest* self, LPWSTR* uri) {
  *uri = com_copy(PENDING_OF(self, request)->uri);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_method(ICoreWebView2WebResourceRequest* self, LPWSTR* method) {
  *method = com_copy(PENDING_OF(self, request)->method);
  return S_OK;
}

/* ---- request bodies whose source breaks off ---- */

/* With QUARVEX_CHROMIUM_BODY_READ_FAILURE set to a code in hex, a request body's stream gives
 * every byte and then fails with that code instead of ending, as one whose source broke off. */
typedef struct FailingBody {
  Object object;
  /* Owned by this object: the reference is taken over from the caller of failing_body and released
     on destruction. */
  IStream* bytes;
  HRESULT failure;
} FailingBody;

static IStreamVtbl failing_body_table;
/* Both interfaces are recognised, but only Read is set in the table; methods such as Seek or Stat
   answer E_NOTIMPL. */
static const IID* const failing_body_interfaces[] = {&IID_ISequentialStream, &IID_IStream, NULL};

static HRESULT body_read_failure(void) {
  char code[16];
  /* Gives 0 when the variable is not set, and the size needed, which is not below 16, when the
     value does not fit. So codes of 1 to 15 characters count. */
  DWORD length = GetEnvironmentVariableA("QUARVEX_CHROMIUM_BODY_READ_FAILURE", code, sizeof code);
  /* Read in base 16, so "80004005" becomes E_FAIL. The high bit makes the HRESULT negative, which
     is what marks a failure. */
  return length > 0 && length < sizeof code ? (HRESULT)strtoul(code, NULL, 16) : S_OK;
}

static HRESULT STDMETHODCALLTYPE failing_body_read(IStream* self, void* buffer, ULONG size,
                                                   ULONG* read) {
  FailingBody* body = (FailingBody*)self;
  /* Counted here because read may be NULL, while the check for the end below needs the number. */
  ULONG given = 0;
  HRESULT result = IStream_Read(body->bytes, buffer, size, &given);
  if (read != NULL) *read = given;
  /* Only a read that gives nothing turns into the failure. A 10-byte body read 4 bytes at a time
     gives 4, 4 and 2, and the fourth read fails. */
  return SUCCEEDED(result) && given == 0 ? body->failure : result;
}

static void failing_body_destroy(Object* object) {
  IStream_Release(((FailingBody*)object)->bytes);
  free(object);
}

/* Takes over the caller's reference to bytes, so the caller must not release it afterwards. */
static IStream* failing_body(IStream* bytes, HRESULT failure) {
  FailingBody* body = calloc(1, sizeof *body);
  object_init(&body->object, &failing_body_table, failing_body_interfaces, "request body", NULL,
              failing_body_destroy);
  body->bytes = bytes;
  body->failure = failure;
  return (IStream*)body;
}

/* A request without a body has no stream. */
static HRESULT STDMETHODCALLTYPE get_content(ICoreWebView2WebResourceRequest* self,
                                             IStream** content) {
  Pending* pending = PENDING_OF(self, request);
  /* Each call makes a new stream over a copy of the body, so it starts at the first byte whatever
     was read before and does not depend on the Pending's lifetime. */
  IStream* bytes =
      pending->has_body ? SHCreateMemStream(pending->body, (UINT)pending->body_size) : NULL;
  HRESULT failure = body_read_failure();
  *content = bytes == NULL || failure == S_OK ? bytes : failing_body(bytes, failure);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_headers(ICoreWebView2WebResourceRequest* self,
                                             ICoreWebView2HttpRequestHeaders** headers) {
  *headers = (ICoreWebView2HttpRequestHeaders*)&PENDING_OF(self, request)->headers;
  ICoreWebView2HttpRequestHeaders_AddRef(*headers);
  return S_OK;
}

/* ---- headers and their iterator ---- */

static int find_header(Pending* pending, LPCWSTR name) {
  /* Header names are compared without regard to case, and the first match wins; later headers of
     the same name are seen only through the iterator. A NULL name finds nothing. */
  for (int i = 0; name != NULL && i < pending->header_count; ++i) {
    if (_wcsicmp(pending->names[i], name) == 0) return i;
  }
  return -1;
}

static HRESULT STDMETHODCALLTYPE get_header(ICoreWebView2HttpRequestHeaders* self, LPCWSTR name,
                                            LPWSTR* value) {
  Pending* pending = PENDING_OF(self, headers);
  int found = find_header(pending, name);
  /* value is left untouched for a header that is not there. */
  if (found < 0) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  *value = com_copy(pending->values[found]);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE contains_header(ICoreWebView2HttpRequestHeaders* self,
                                                 LPCWSTR name, BOOL* contains) {
  *contains = find_header(PENDING_OF(self, headers), name) >= 0;
  return S_OK;
}

typedef struct Iterator {
  Object object;
  /* Used through a reference on args, so the headers outlive the event while an iterator is held. */
  Pending* pending;
  /* Runs from 0 to header_count; at header_count there is no current header. */
  int current;
} Iterator;

static ICoreWebView2HttpHeadersCollectionIteratorVtbl iterator_table;
static const IID* const iterator_interfaces[] = {&IID_ICoreWebView2HttpHeadersCollectionIterator,
                                                 NULL};

static void iterator_destroy(Object* object) {
  Iterator* iterator = (Iterator*)object;
  /* May be the last reference and free the Pending, so nothing of it may be used after this. */
  object_release(&iterator->pending->args);
  free(iterator);
}

static HRESULT STDMETHODCALLTYPE current_header(ICoreWebView2HttpHeadersCollectionIterator* self,
                                                LPWSTR* name, LPWSTR* value) {
  Iterator* iterator = (Iterator*)self;
  /* Past the last header, and for a request with none, there is nothing to give. */
  if (iterator->current >= iterator->pending->header_count) return E_INVALIDARG;
  *name = com_copy(iterator->pending->names[iterator->current]);
  *value = com_copy(iterator->pending->values[iterator->current]);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE has_current(ICoreWebView2HttpHeadersCollectionIterator* self,
                                             BOOL* has) {
  Iterator* iterator = (Iterator*)self;
  *has = iterator->current < iterator->pending->header_count;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE move_next(ICoreWebView2HttpHeadersCollectionIterator* self,
                                           BOOL* has_next) {
  Iterator* iterator = (Iterator*)self;
  /* Stops at header_count. With two headers the first move gives 1 and TRUE, the second 2 and
     FALSE, and further moves stay at 2. */
  if (iterator->current < iterator->pending->header_count) ++iterator->current;
  *has_next = iterator->current < iterator->pending->header_count;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_iterator(ICoreWebView2HttpRequestHeaders* self,
                                              ICoreWebView2HttpHeadersCollectionIterator** out) {
  Iterator* iterator = calloc(1, sizeof *iterator);
  object_init(&iterator->object, &iterator_table, iterator_interfaces, "header iterator", NULL,
              iterator_destroy);
  /* self is the embedded headers object, so its Pending is found by offset and no second copy of
     the headers is made. */
  iterator->pending = PENDING_OF(self, headers);
  object_add_reference(&iterator->pending->args);
  *out = (ICoreWebView2HttpHeadersCollectionIterator*)iterator;
  return S_OK;
}

static void tables_init(void) {
  /* The first table stands for them all: once its QueryInterface is set, the rest have been filled
     too. */
  if (args_table.QueryInterface != NULL) return;
  table_init(&args_table, sizeof args_table);
  table_init(&failing_body_table, sizeof failing_body_table);
  /* get_content needs this table, and it is ready by then, as a request object exists only after
     resource_requested has run this function. */
  failing_body_table.Read = failing_body_read;
  args_table.get_Request = get_request;
  args_table.put_Response = put_response;
  args_table.GetDeferral = get_deferral;
  args_table.get_ResourceContext = get_context;
  table_init(&request_table, sizeof request_table);
  request_table.get_Uri = get_uri;
  request_table.get_Method = get_method;
  request_table.get_Content = get_content;
  request_table.get_Headers = get_headers;
  table_init(&headers_table, sizeof headers_table);
  headers_table.GetHeader = get_header;
  headers_table.Contains = contains_header;
  headers_table.GetIterator = get_iterator;
  table_init(&iterator_table, sizeof iterator_table);
  iterator_table.GetCurrentHeader = current_header;
  iterator_table.get_HasCurrentHeader = has_current;
  iterator_table.MoveNext = move_next;
  table_init(&deferral_table, sizeof deferral_table);
  deferral_table.Complete = complete;
}

/* "Name: value" lines joined by CR LF, as Chromium sent them. */
static void read_headers(Pending* pending, const char* field) {
  char* lines = base64_text(field);
  int capacity = 1;
  /* Counts one more than the line breaks, which is enough for one header a line: "A: 1" and "B: 2"
     joined by one break give 2. A break at the end only leaves a spare place. */
  for (const char* at = lines; (at = strstr(at, "\r\n")) != NULL; at += 2) ++capacity;
  pending->names = calloc((size_t)capacity, sizeof *pending->names);
  pending->values = calloc((size_t)capacity, sizeof *pending->values);
  for (char* line = lines; line != NULL && *line != '\0';) {
    char* end = strstr(line, "\r\n");
    if (end != NULL) *end = '\0';
    /* Split at the first ": ", so a value holding another one stays whole: "X: a: b" gives the
       name "X" and the value "a: b". A line without it is skipped. */
    char* colon = strstr(line, ": ");
    if (colon != NULL) {
      *colon = '\0';
      pending->names[pending->header_count] = wide(line);
      /* The count goes up only once both parts are in place, so header_count covers complete pairs
         alone. */
      pending->values[pending->header_count++] = wide(colon + 2);
    }
    line = end != NULL ? end + 2 : NULL;
  }
  free(lines);
}

/* Expects six fields: id, method, address, headers, body and context. They point into the received
   line, which is freed afterwards, so what the request needs is copied or decoded here. */
void resource_requested(HandlerList* handlers, char** fields) {
  tables_init();
  Pending* pending = calloc(1, sizeof *pending);
  /* args starts with the single reference that is released at the end. The three objects after it
     name it as owner and add none of their own. */
  object_init(&pending->args, &args_table, args_interfaces, "web resource requested arguments",
              NULL, pending_destroy);
  object_init(&pending->request, &request_table, request_interfaces, "web resource request",
              &pending->args, NULL);
  object_init(&pending->headers, &headers_table, headers_interfaces, "request headers",
              &pending->args, NULL);
  object_init(&pending->deferral, &deferral_table, deferral_interfaces, "deferral", &pending->args,
              NULL);
  pending->id = _strdup(fields[0]);
  pending->method = base64_wide(fields[1]);
  pending->uri = base64_wide(fields[2]);
  read_headers(pending, fields[3]);
  pending->has_body = strcmp(fields[4], "-") != 0;
  if (pending->has_body) pending->body = base64_decode(fields[4], &pending->body_size);
  pending->context = atoi(fields[5]);
  char* method = narrow(pending->method);
  char* uri = narrow(pending->uri);
  /* Needs the headers read above; the lookup is the one that GetHeader uses. */
  int origin = find_header(pending, L"Origin");
  /* "none" is duplicated as well, so that both cases can be freed alike below. */
  char* origin_text = origin >= 0 ? narrow(pending->values[origin]) : _strdup("none");
  say("request %s %s origin %s", method, uri, origin_text);
  free(method);
  free(uri);
  free(origin_text);
  ICoreWebView2WebResourceRequestedEventArgs* args =
      (ICoreWebView2WebResourceRequestedEventArgs*)&pending->args;
  RAISE(*handlers, ICoreWebView2WebResourceRequestedEventHandler, the_webview, args);
  /* deferred stays set even if a handler has already completed its deferral, so a request answered
     during the event is not answered twice. */
  if (!pending->deferred) finish(pending);
  /* Frees the Pending here unless the program still holds one of its objects, such as a deferral
     to be completed later. */
  ICoreWebView2WebResourceRequestedEventArgs_Release(args);
}
