/* Web resource requests raised to the program, their deferrals and the responses it makes. */
#include "standin_resource.h"

#include <shlwapi.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "standin.h"

/* Stands in for the engine's side of a web resource request, so that what the program answers can
   be written to the record. raise_resource_request turns a scripted request into a Pending and
   raises the event; the program then calls back through method tables that read from and write to
   that Pending. A response comes from create_response, is attached by put_response and is reported
   either when the event returns or, once a deferral is taken, when the deferral completes. The
   filters decide first whether the program hears of a request at all. Each Pending stays in a
   list, so that resource_requests_close can name the deferrals left open. */
#define MAX_HEADERS 8

/* What create_response keeps of a response: its content already read to the end and its header
   lines already joined. The Object must stay the first member, because put_response casts the
   interface pointer straight back to a Response. */
typedef struct Response {
  Object object;
  int status;
  char* headers;
  char* body;
} Response;

/* One request with everything the program may ask of it. */
typedef struct Pending {
  /* These six objects live inside the Pending, and the program holds pointers to them as separate
     interfaces. PENDING_OF leads from any of them back to the shared state. */
  Object args;
  Object request;
  Object headers;
  Object iterator;
  Object deferral;
  Object stream;
  const char* label;
  wchar_t* uri;
  wchar_t* method;
  const char* names[MAX_HEADERS];
  const char* values[MAX_HEADERS];
  int header_count;
  /* The position belongs to the request, not to an iterator, so asking for an iterator again
     rewinds the one already handed out. */
  int current_header;
  const char* body;
  /* Used in place of body when the first entry has bytes, even an empty string. */
  BodyRead reads[MAX_BODY_READS];
  int next_read;
  ResourceFailure failure;
  Response* response;
  /* True only while the event's handlers run; put_response accepts a response then even without a
     deferral. */
  BOOL raising;
  /* Set when a deferral is handed out and never cleared. It moves the report from the end of the
     event to complete. */
  BOOL deferred;
  BOOL completed;
  struct Pending* next;
} Pending;

/* Every request raised, for the check at close. */
static Pending* raised;
/* The request whose event is being raised, if any. */
static const Pending* raising;

#define MAX_FILTERS 8
static wchar_t* filters[MAX_FILTERS];
static int filter_count;

/* Steps back from the address of an embedded object to the Pending around it. The member named
   must be the one self points to, or the result is off by the distance between the two. */
#define PENDING_OF(self, member) ((Pending*)((char*)(self)-offsetof(Pending, member)))

/* One set of tables serves every request; tables_init fills them before the first one is raised. */
static ICoreWebView2WebResourceRequestedEventArgsVtbl args_table;
static ICoreWebView2WebResourceRequestVtbl request_table;
static ICoreWebView2HttpRequestHeadersVtbl headers_table;
static ICoreWebView2HttpHeadersCollectionIteratorVtbl iterator_table;
static ICoreWebView2DeferralVtbl deferral_table;
static ICoreWebView2WebResourceResponseVtbl response_table;
static IStreamVtbl stream_table;
static const IID* const args_interfaces[] = {&IID_ICoreWebView2WebResourceRequestedEventArgs, NULL};
static const IID* const request_interfaces[] = {&IID_ICoreWebView2WebResourceRequest, NULL};
static const IID* const headers_interfaces[] = {&IID_ICoreWebView2HttpRequestHeaders, NULL};
static const IID* const iterator_interfaces[] = {&IID_ICoreWebView2HttpHeadersCollectionIterator,
                                                 NULL};
static const IID* const deferral_interfaces[] = {&IID_ICoreWebView2Deferral, NULL};
static const IID* const response_interfaces[] = {&IID_ICoreWebView2WebResourceResponse, NULL};
/* IStream extends ISequentialStream, so both identifiers name this same object. */
static const IID* const stream_interfaces[] = {&IID_ISequentialStream, &IID_IStream, NULL};

/* Collects a stream until a read fails or gives nothing, and returns a terminated string the
   caller must free. A null stream gives an empty string. Bytes that arrive with S_FALSE are kept,
   since that code counts as success. */
static char* read_stream(IStream* stream) {
  size_t size = 0;
  char* bytes = malloc(1);
  char chunk[4096];
  ULONG read = 0;
  while (stream != NULL && SUCCEEDED(IStream_Read(stream, chunk, sizeof chunk, &read)) &&
         read > 0) {
    /* The extra byte keeps room for the terminator, as malloc(1) does when nothing is read. */
    bytes = realloc(bytes, size + read + 1);
    memcpy(bytes + size, chunk, read);
    size += read;
  }
  bytes[size] = '\0';
  return bytes;
}

/* Header lines joined by " | ", so that a response fits on one line of the record. */
static char* one_line(const char* lines) {
  /* A two-character line break grows to three, so twice the length is more than enough: "A:
     1\r\nB: 2" has 10 characters, becomes 11, and gets 21 bytes. */
  char* joined = malloc(strlen(lines) * 2 + 1);
  char* out = joined;
  for (const char* in = lines; *in != '\0'; ++in) {
    if (in[0] == '\r' && in[1] == '\n') {
      memcpy(out, " | ", 3);
      out += 3;
      /* Skips the carriage return; the loop's own step then skips the line feed. */
      ++in;
    } else {
      *out++ = *in;
    }
  }
  *out = '\0';
  return joined;
}

/* Reads the content at once, so the recorded body is what the stream held at this call. The reason
   phrase is dropped and does not appear in the record. */
HRESULT STDMETHODCALLTYPE create_response(ICoreWebView2Environment10* self, IStream* content,
                                          int status, LPCWSTR reason, LPCWSTR headers,
                                          ICoreWebView2WebResourceResponse** out) {
  (void)self, (void)reason;
  Response* response = calloc(1, sizeof *response);
  object_init(&response->object, &response_table, response_interfaces);
  response->status = status;
  char* lines = narrow(headers);
  response->headers = one_line(lines);
  free(lines);
  response->body = read_stream(content);
  *out = hand_out(response);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_request(ICoreWebView2WebResourceRequestedEventArgs* self,
                                             ICoreWebView2WebResourceRequest** request) {
  Pending* pending = PENDING_OF(self, args);
  if (pending->failure == RESOURCE_NO_REQUEST) {
    *request = NULL;
    return E_OUTOFMEMORY;
  }
  *request = hand_out(&pending->request);
  return S_OK;
}

/* Without a deferral the engine reads the response as the handler returns, and never again. */
static HRESULT STDMETHODCALLTYPE put_response(ICoreWebView2WebResourceRequestedEventArgs* self,
                                              ICoreWebView2WebResourceResponse* response) {
  Pending* pending = PENDING_OF(self, args);
  if (!pending->raising && !pending->deferred) {
    fault("request %s given a response after its event without a deferral", pending->label);
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  /* A later response replaces an earlier one; only the one held at reporting time is recorded. */
  pending->response = (Response*)response;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_deferral(ICoreWebView2WebResourceRequestedEventArgs* self,
                                              ICoreWebView2Deferral** deferral) {
  Pending* pending = PENDING_OF(self, args);
  /* On this path deferred stays false, so the request is reported as soon as the event returns. */
  if (pending->failure == RESOURCE_NO_DEFERRAL) {
    *deferral = NULL;
    return E_OUTOFMEMORY;
  }
  pending->deferred = TRUE;
  *deferral = hand_out(&pending->deferral);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE complete(ICoreWebView2Deferral* self) {
  Pending* pending = PENDING_OF(self, deferral);
  Response* response = pending->response;
  if (pending->completed) {
    fault("request %s completed twice", pending->label);
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  /* Set even when there is no response, so that the request is not also listed as held at close. */
  pending->completed = TRUE;
  if (response == NULL) {
    fault("request %s completed without a response: it goes on to the network", pending->label);
  } else {
    say("response %s %d [%s] %s", pending->label, response->status, response->headers,
        response->body);
  }
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_uri(ICoreWebView2WebResourceRequest* self, LPWSTR* uri) {
  Pending* pending = PENDING_OF(self, request);
  if (pending->failure == RESOURCE_NO_URI) {
    *uri = NULL;
    return E_OUTOFMEMORY;
  }
  *uri = com_copy(pending->uri);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_method(ICoreWebView2WebResourceRequest* self, LPWSTR* method) {
  *method = com_copy(PENDING_OF(self, request)->method);
  return S_OK;
}

/* Request initializers that leave out reads have a null first entry, which selects the plain body
   instead. */
static BOOL body_scripted(const Pending* pending) { return pending->reads[0].bytes != NULL; }

static HRESULT STDMETHODCALLTYPE get_content(ICoreWebView2WebResourceRequest* self,
                                             IStream** content) {
  Pending* pending = PENDING_OF(self, request);
  if (body_scripted(pending)) {
    /* Each call for the content plays the script from its first read again. */
    pending->next_read = 0;
    *content = hand_out(&pending->stream);
    return S_OK;
  }
  /* A request without a body succeeds with a null stream, unlike the failures scripted through
     ResourceFailure. */
  const char* body = pending->body;
  *content = body == NULL ? NULL : SHCreateMemStream((const BYTE*)body, (UINT)strlen(body));
  return S_OK;
}

/* The scripted reads, in order, each giving at most what the reader asked for. */
static HRESULT STDMETHODCALLTYPE read_body(IStream* self, void* buffer, ULONG size, ULONG* read) {
  Pending* pending = PENDING_OF(self, stream);
  const BodyRead* next =
      pending->next_read < MAX_BODY_READS ? &pending->reads[pending->next_read] : NULL;
  /* Past the last slot, or at the first entry without bytes, the stream is at its end: zero bytes
     and S_FALSE. */
  if (next == NULL || next->bytes == NULL) {
    if (read != NULL) *read = 0;
    return S_FALSE;
  }
  /* One call uses up one entry, even if size cuts its text short. */
  ++pending->next_read;
  ULONG given = (ULONG)strlen(next->bytes);
  if (given > size) given = size;
  memcpy(buffer, next->bytes, given);
  if (read != NULL) *read = given;
  /* Bytes and result are independent: {"}", S_FALSE} gives one byte together with S_FALSE, while
     {"", E_PENDING} gives none and fails. */
  return next->result;
}

static HRESULT STDMETHODCALLTYPE get_headers(ICoreWebView2WebResourceRequest* self,
                                             ICoreWebView2HttpRequestHeaders** headers) {
  *headers = hand_out(&PENDING_OF(self, request)->headers);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_iterator(ICoreWebView2HttpRequestHeaders* self,
                                              ICoreWebView2HttpHeadersCollectionIterator** out) {
  Pending* pending = PENDING_OF(self, headers);
  pending->current_header = 0;
  *out = hand_out(&pending->iterator);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE current_header(ICoreWebView2HttpHeadersCollectionIterator* self,
                                                LPWSTR* name, LPWSTR* value) {
  Pending* pending = PENDING_OF(self, iterator);
  /* Past the last header the call fails and leaves both outputs untouched. */
  if (pending->current_header >= pending->header_count) return E_INVALIDARG;
  wchar_t* wide_name = wide(pending->names[pending->current_header]);
  wchar_t* wide_value = wide(pending->values[pending->current_header]);
  *name = com_copy(wide_name);
  *value = com_copy(wide_value);
  free(wide_name);
  free(wide_value);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE has_current(ICoreWebView2HttpHeadersCollectionIterator* self,
                                             BOOL* has) {
  Pending* pending = PENDING_OF(self, iterator);
  *has = pending->current_header < pending->header_count;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE move_next(ICoreWebView2HttpHeadersCollectionIterator* self,
                                           BOOL* has_next) {
  Pending* pending = PENDING_OF(self, iterator);
  ++pending->current_header;
  *has_next = pending->current_header < pending->header_count;
  return S_OK;
}

/* Runs on each raised request but works only once. Methods are set after table_init has gone over
   the table, so that they stand over whatever it wrote. create_response relies on this for
   response_table and does not call it itself. */
static void tables_init(void) {
  static BOOL done;
  if (done) return;
  done = TRUE;
  table_init(&args_table, sizeof args_table);
  args_table.get_Request = get_request;
  args_table.put_Response = put_response;
  args_table.GetDeferral = get_deferral;
  table_init(&request_table, sizeof request_table);
  request_table.get_Uri = get_uri;
  request_table.get_Method = get_method;
  request_table.get_Content = get_content;
  request_table.get_Headers = get_headers;
  table_init(&headers_table, sizeof headers_table);
  headers_table.GetIterator = get_iterator;
  table_init(&iterator_table, sizeof iterator_table);
  iterator_table.GetCurrentHeader = current_header;
  iterator_table.get_HasCurrentHeader = has_current;
  iterator_table.MoveNext = move_next;
  table_init(&deferral_table, sizeof deferral_table);
  deferral_table.Complete = complete;
  table_init(&response_table, sizeof response_table);
  table_init(&stream_table, sizeof stream_table);
  stream_table.Read = read_body;
}

/* Keeps its own copy of the filter. Nothing removes or merges filters, so a repeated one takes
   another of the eight slots, and a ninth is reported and dropped. */
void resource_filter_add(const wchar_t* filter) {
  if (filter_count == MAX_FILTERS) {
    fault("more web resource filters than the stand-in keeps");
    return;
  }
  filters[filter_count++] = _wcsdup(filter);
}

/* Matches the whole text, case included: '*' stands for any run, even an empty one, and '?' for
   exactly one character. For "a*c" and "abc", the star first tries "bc", which fails on 'b', then
   "c", which matches. */
static BOOL wildcard_matches(const wchar_t* pattern, const wchar_t* text) {
  if (*pattern == L'\0') return *text == L'\0';
  if (*pattern == L'*') {
    for (;; ++text) {
      if (wildcard_matches(pattern + 1, text)) return TRUE;
      if (*text == L'\0') return FALSE;
    }
  }
  if (*text == L'\0' || (*pattern != L'?' && *pattern != *text)) return FALSE;
  return wildcard_matches(pattern + 1, text + 1);
}

static BOOL filtered(const wchar_t* uri) {
  for (int index = 0; index < filter_count; ++index) {
    if (wildcard_matches(filters[index], uri)) return TRUE;
  }
  return FALSE;
}

static void say_answered_in_event(const Pending* pending) {
  const Response* response = pending->response;
  if (response == NULL) {
    say("request %s passed on", pending->label);
  } else {
    say("response %s %d [%s] %s", pending->label, response->status, response->headers,
        response->body);
  }
}

/* Raises one request and returns when the handlers have. With a deferral taken, the answer may
   come during the event or long after. */
void raise_resource_request(const ResourceRequest* request) {
  tables_init();
  wchar_t* uri = wide(request->uri);
  /* The program is not told of a request no filter matches, and with no filters added that is
     every request. */
  if (!filtered(uri)) {
    say("request %s passed on", request->label);
    free(uri);
    return;
  }
  /* Zeroed memory gives no headers, no response and all flags false. It is not freed here, because
     a deferral may complete later and the check at close walks the list. */
  Pending* pending = calloc(1, sizeof *pending);
  object_init(&pending->args, &args_table, args_interfaces);
  object_init(&pending->request, &request_table, request_interfaces);
  object_init(&pending->headers, &headers_table, headers_interfaces);
  object_init(&pending->iterator, &iterator_table, iterator_interfaces);
  object_init(&pending->deferral, &deferral_table, deferral_interfaces);
  object_init(&pending->stream, &stream_table, stream_interfaces);
  pending->label = request->label;
  pending->uri = uri;
  pending->failure = request->failure;
  pending->method = wide(request->method);
  /* Headers end at the first null name or after eight, whichever comes first. */
  for (; pending->header_count < MAX_HEADERS && request->names[pending->header_count] != NULL;
       ++pending->header_count) {
    pending->names[pending->header_count] = request->names[pending->header_count];
    pending->values[pending->header_count] = request->values[pending->header_count];
  }
  pending->body = request->body;
  memcpy(pending->reads, request->reads, sizeof pending->reads);
  pending->next = raised;
  raised = pending;
  /* Both marks must be set before the event: the flag lets put_response accept an answer, and the
     pointer lets check_outside_resource_event name the request. */
  pending->raising = TRUE;
  raising = pending;
  RAISE(handlers.resource, ICoreWebView2WebResourceRequestedEventHandler, the_webview,
        (ICoreWebView2WebResourceRequestedEventArgs*)&pending->args);
  raising = NULL;
  pending->raising = FALSE;
  /* A deferred request is left to complete, which may already have reported it. */
  if (!pending->deferred) say_answered_in_event(pending);
}

/* For operations that must not run inside the event; what names the operation in the fault. */
void check_outside_resource_event(const char* what) {
  if (raising != NULL)
    fault("%s inside the WebResourceRequested event of %s", what, raising->label);
}

/* Goes from the newest request to the oldest. An open deferral is noted in the record, not raised
   as a fault, since a call may be meant to stay unanswered. */
void resource_requests_close(void) {
  for (Pending* pending = raised; pending != NULL; pending = pending->next) {
    if (pending->deferred && !pending->completed)
      say("request %s held until close", pending->label);
  }
}
