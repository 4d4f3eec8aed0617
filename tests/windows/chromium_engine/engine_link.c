/* The socket to the relay: lines written from the program's thread, lines read on a thread of
 * their own and handed to the program's thread through a message-only window, so that every
 * reply and event runs from the program's message loop. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include "engine.h"

/* Connects to the relay over TCP and exchanges lines of fields parted by tabs. link_open comes
   first: it makes the socket, the window and the reader thread. link_call numbers each call and
   keeps a Waiting entry if a reply is wanted; on_line matches replies to those entries and offers
   other lines to webview_event. The list and the counter have no lock, so link_call must stay on
   the thread that runs the window's messages. When reading ends, a NULL line closes the socket and
   fails the waiting calls. */
#define WM_LINE (WM_APP + 1)
#define WM_LATER (WM_APP + 2)
/* Fields beyond the sixteenth are dropped by on_line. */
#define MAX_FIELDS 16

static SOCKET relay = INVALID_SOCKET;
static HWND link_window;

/* A call whose reply is outstanding. The list owns the entry until on_reply or fail_waiting
   unlinks and frees it; the context is handed back as it came. */
typedef struct Waiting {
  unsigned id;
  ReplyHandler on_reply;
  void* context;
  struct Waiting* next;
} Waiting;

static Waiting* waiting;
static unsigned next_id = 1;

BOOL link_is_open(void) { return relay != INVALID_SOCKET; }

static void send_all(const char* line, size_t size) {
  while (relay != INVALID_SOCKET && size > 0) {
    /* send takes an int and may accept less than it is given, so the line goes out in pieces of at
       most 1 MiB: 2,500,000 bytes are offered as 1,048,576 twice and then 402,848, if each is
       taken whole. */
    int sent = send(relay, line, size > 1 << 20 ? 1 << 20 : (int)size, 0);
    if (sent <= 0) return;
    line += sent;
    size -= (size_t)sent;
  }
}

static void send_line(const char* head, const char* format, va_list arguments) {
  /* Formatting uses up a va_list, so a copy serves to measure the text and the original to write
     it. */
  va_list copy;
  va_copy(copy, arguments);
  int size = vsnprintf(NULL, 0, format, copy);
  va_end(copy);
  size_t head_size = strlen(head);
  /* The two extra bytes are for the newline and the terminator. A head of 9 and a text of 7 need
     18 bytes; the newline then replaces the terminator at index 16, and 17 bytes are sent. */
  char* line = malloc(head_size + (size_t)size + 2);
  memcpy(line, head, head_size);
  vsnprintf(line + head_size, (size_t)size + 1, format, arguments);
  line[head_size + (size_t)size] = '\n';
  send_all(line, head_size + (size_t)size + 1);
  free(line);
}

void link_send(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  send_line("", format, arguments);
  va_end(arguments);
}

void link_call(const char* op, ReplyHandler on_reply, void* context, const char* format, ...) {
  unsigned id = next_id++;
  if (on_reply != NULL) {
    Waiting* call = malloc(sizeof *call);
    *call = (Waiting){id, on_reply, context, waiting};
    waiting = call;
  }
  char* head = format_text("%s\t%u\t", op, id);
  va_list arguments;
  va_start(arguments, format);
  send_line(head, format, arguments);
  va_end(arguments);
  free(head);
}

/* The step runs from a later turn of the message loop, so the context has to stay valid until
   then. */
void link_later(void (*step)(void*), void* context) {
  PostMessageW(link_window, WM_LATER, (WPARAM)step, (LPARAM)context);
}

static void on_reply(char** fields, int count) {
  unsigned id = (unsigned)strtoul(fields[1], NULL, 10);
  /* place is the link that leads to the entry, so the first entry is taken out like one further
     on. */
  for (Waiting** place = &waiting; *place != NULL; place = &(*place)->next) {
    Waiting* call = *place;
    if (call->id != id) continue;
    *place = call->next;
    /* The entry is already off the list, so the handler may make new calls. For "reply", "7", "1",
       "abc" it gets TRUE and one field, "abc". */
    call->on_reply(call->context, count > 2 && fields[2][0] == '1', fields + 3, count - 3);
    free(call);
    return;
  }
}

/* Calls waiting when the relay goes are never answered: they fail. */
static void fail_waiting(void) {
  static char* none[] = {"", ""};
  /* The head is read afresh each turn, so a call made by a failing handler is failed as well. */
  while (waiting != NULL) {
    Waiting* call = waiting;
    waiting = call->next;
    call->on_reply(call->context, FALSE, none, 2);
    free(call);
  }
}

static void on_line(char* line) {
  if (line == NULL) {
    closesocket(relay);
    /* Marked closed before the handlers run, so that anything they send is dropped by send_all. */
    relay = INVALID_SOCKET;
    fail_waiting();
    webview_browser_gone();
    return;
  }
  char* fields[MAX_FIELDS];
  int count = 0;
  /* Splits the line in place and keeps empty fields: two tabs in a row give one between them. The
     fields point into the line, which link_procedure frees afterwards, so whoever needs them
     longer must copy them. */
  for (char* field = line; field != NULL && count < MAX_FIELDS; ++count) {
    fields[count] = field;
    field = strchr(field, '\t');
    if (field != NULL) *field++ = '\0';
  }
  if (count >= 2 && strcmp(fields[0], "reply") == 0) {
    on_reply(fields, count);
  } else if (!webview_event(fields, count)) {
    say("unknown line from the relay: %s", fields[0]);
  }
}

static LRESULT CALLBACK link_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_LINE) {
    on_line((char*)l);
    free((char*)l);
    return 0;
  }
  if (message == WM_LATER) {
    ((void (*)(void*))w)((void*)l);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

/* A line of a large request body arrives in thousands of pieces: only the bytes of each new piece
 * are searched for its end, or reading it would take time that grows with its square. */
static DWORD WINAPI read_lines(void* unused) {
  (void)unused;
  size_t size = 0, capacity = 1 << 16;
  char* buffer = malloc(capacity);
  for (;;) {
    /* Keeps at least 32 KiB free for each read by doubling the buffer, which also holds the
       unfinished line. */
    if (capacity - size < 1 << 15) buffer = realloc(buffer, capacity *= 2);
    int got = recv(relay, buffer + size, (int)(capacity - size), 0);
    if (got <= 0) break;
    char* start = buffer;
    char* searched = buffer + size;
    size += (size_t)got;
    char* end;
    while ((end = memchr(searched, '\n', size - (size_t)(searched - buffer))) != NULL) {
      *end = '\0';
      /* Each line is copied because the buffer is reused at once; link_procedure frees the copy. */
      PostMessageW(link_window, WM_LINE, 0, (LPARAM)_strdup(start));
      start = searched = end + 1;
    }
    /* Moves the unfinished rest to the front: after "ab", a newline and "cd", the line "ab" is
       posted and the 2 bytes "cd" stay. */
    size -= (size_t)(start - buffer);
    memmove(buffer, start, size);
  }
  free(buffer);
  /* Posted after the last line, so the lines read before the end are handled before the calls
     still waiting fail. */
  PostMessageW(link_window, WM_LINE, 0, 0);
  return 0;
}

static SOCKET connect_to(const char* address) {
  char host[64];
  const char* colon = strrchr(address, ':');
  /* The last colon parts host from port; a host of 64 characters or more leaves no room for the
     terminator and is refused. */
  if (colon == NULL || (size_t)(colon - address) >= sizeof host) return INVALID_SOCKET;
  memcpy(host, address, (size_t)(colon - address));
  host[colon - address] = '\0';
  struct addrinfo hints = {.ai_family = AF_INET, .ai_socktype = SOCK_STREAM};
  struct addrinfo* found = NULL;
  if (getaddrinfo(host, colon + 1, &hints, &found) != 0) return INVALID_SOCKET;
  SOCKET connected = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  /* connect returns 0 on success, so a nonzero result means failure. */
  if (connected != INVALID_SOCKET && connect(connected, found->ai_addr, (int)found->ai_addrlen)) {
    closesocket(connected);
    connected = INVALID_SOCKET;
  }
  freeaddrinfo(found);
  return connected;
}

BOOL link_open(void) {
  const char* address = getenv("QUARVEX_CHROMIUM_RELAY");
  if (address == NULL) {
    say("QUARVEX_CHROMIUM_RELAY is not set");
    return FALSE;
  }
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return FALSE;
  relay = connect_to(address);
  if (relay == INVALID_SOCKET) {
    say("no relay at %s", address);
    return FALSE;
  }
  WNDCLASSW window_class = {.lpfnWndProc = link_procedure,
                            .hInstance = GetModuleHandleW(NULL),
                            .lpszClassName = L"ChromiumEngineLink"};
  RegisterClassW(&window_class);
  /* Made before the reader starts, as the reader posts to it. Its messages run on the thread that
     calls link_open. */
  link_window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                NULL, window_class.hInstance, NULL);
  /* Closing the handle does not stop the thread, which runs until recv ends. */
  CloseHandle(CreateThread(NULL, 0, read_lines, NULL, 0, NULL));
  return TRUE;
}
