#ifndef STANDIN_RESOURCE_H
#define STANDIN_RESOURCE_H

#include "standin.h"

/* Which of the calls that hand a request over fails, as the reference allows each to. */
typedef enum ResourceFailure {
  RESOURCE_HANDED_OVER,
  RESOURCE_NO_DEFERRAL,
  RESOURCE_NO_REQUEST,
  RESOURCE_NO_URI,
} ResourceFailure;

/* One Read of a request body as the engine's stream answers it: the bytes it gives and its code.
 * A body read past its script gives nothing and S_FALSE. */
typedef struct BodyRead {
  const char* bytes;
  HRESULT result;
} BodyRead;
#define MAX_BODY_READS 4

/* A request as a page would make it; `names` ends with NULL, and a NULL `body` is a request whose
 * content the engine does not supply, unless `reads` scripts the stream that supplies it. As in the
 * reference, only a request whose address matches a filter is raised to the program (`*` any run of
 * characters, `?` any one). The program's answer is written as "response <label> <status>
 * [<headers>] <body>" once it completes the deferral or, without one, once its handler has set the
 * response; "request <label> passed on" when it did neither, or no filter matched. A deferral
 * completed without a response lets the request go on to the network, which is a fault. */
typedef struct ResourceRequest {
  const char* label;
  const char* method;
  const char* uri;
  const char* names[8];
  const char* values[8];
  const char* body;
  BodyRead reads[MAX_BODY_READS];
  ResourceFailure failure;
} ResourceRequest;

void resource_filter_add(const wchar_t* filter);
void raise_resource_request(const ResourceRequest* request);
/* The web view closes: each request still deferred is written as "request <label> held until
 * close"; the engine drops it without reaching the network. */
void resource_requests_close(void);

#endif
