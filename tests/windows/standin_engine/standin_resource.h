#ifndef STANDIN_RESOURCE_H
#define STANDIN_RESOURCE_H

#include "standin.h"

/* A request as a page would make it; `names` ends with NULL. The program's answer is written as
 * "response <label> <status> [<headers>] <body>" once it completes the deferral, or "request
 * <label> passed on" when it takes none. */
typedef struct ResourceRequest {
  const char* label;
  const char* method;
  const char* uri;
  const char* names[8];
  const char* values[8];
  const char* body;
} ResourceRequest;

void raise_resource_request(const ResourceRequest* request);

#endif
