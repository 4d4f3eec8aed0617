#ifndef STANDIN_RESOURCE_H
#define STANDIN_RESOURCE_H

#include "standin.h"

/* A request as a page would make it; `names` ends with NULL, and a NULL `body` is a request whose
 * content the engine does not supply. The program's answer is written as "response <label>
 * <status> [<headers>] <body>" once it completes the deferral, or "request <label> passed on" when
 * it takes none. A deferral completed without a response lets the request go on to the network,
 * which is a fault. */
typedef struct ResourceRequest {
  const char* label;
  const char* method;
  const char* uri;
  const char* names[8];
  const char* values[8];
  const char* body;
} ResourceRequest;

void raise_resource_request(const ResourceRequest* request);
/* The web view closes: each request still deferred is written as "request <label> held until
 * close"; the engine drops it without reaching the network. */
void resource_requests_close(void);

#endif
