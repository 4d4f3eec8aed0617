/* Texts: the record on standard error, conversions, and the base64 fields of the relay's lines. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "engine.h"

/* Adds the prefix and the line end itself, so formats are given without a newline. The flush gets
   each record out even if the process dies right after. */
void say(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  fputs("engine: ", stderr);
  vfprintf(stderr, format, arguments);
  fputc('\n', stderr);
  fflush(stderr);
  va_end(arguments);
}

/* Measures with one vsnprintf and writes with a second. The first pass uses up the argument list,
   so it is ended and started again. The caller frees the result. */
char* format_text(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int size = vsnprintf(NULL, 0, format, arguments);
  va_end(arguments);
  char* text = malloc((size_t)size + 1);
  va_start(arguments, format);
  vsnprintf(text, (size_t)size + 1, format, arguments);
  va_end(arguments);
  return text;
}

/* Null becomes an empty heap string, so the caller can free the result in either case. The length
   of -1 makes the size count the terminator: "é" gives 3 bytes. */
char* narrow(const wchar_t* text) {
  if (text == NULL) return _strdup("");
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  char* result = malloc((size_t)size);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result, size, NULL, NULL);
  return result;
}

static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/* Each three bytes make four characters, with '=' for missing bytes. The one byte 'a' (0x61) gives
   indexes 24 and 16, so "YQ==". Empty input gives an empty string. */
char* base64_encode(const void* bytes, size_t size) {
  const unsigned char* in = bytes;
  char* text = malloc((size + 2) / 3 * 4 + 1);
  char* out = text;
  for (size_t i = 0; i < size; i += 3) {
    unsigned value = (unsigned)in[i] << 16;
    if (i + 1 < size) value |= (unsigned)in[i + 1] << 8;
    if (i + 2 < size) value |= in[i + 2];
    *out++ = kAlphabet[(value >> 18) & 63];
    *out++ = kAlphabet[(value >> 12) & 63];
    *out++ = i + 1 < size ? kAlphabet[(value >> 6) & 63] : '=';
    *out++ = i + 2 < size ? kAlphabet[value & 63] : '=';
  }
  *out = '\0';
  return text;
}

/* Collects six bits per character and emits a byte once eight are there. For "YQ==", 24 and 16
   make 1552 with 12 bits; shifted right by 4 that is 97, 'a', and the four bits left over are
   dropped. Characters outside the alphabet are skipped. */
unsigned char* base64_decode(const char* text, size_t* size) {
  unsigned char* bytes = malloc(strlen(text) / 4 * 3 + 3);
  size_t length = 0;
  unsigned value = 0;
  int bits = 0;
  for (const char* in = text; *in != '\0' && *in != '='; ++in) {
    const char* found = strchr(kAlphabet, *in);
    if (found == NULL) continue;
    value = value << 6 | (unsigned)(found - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes[length++] = (unsigned char)(value >> bits);
    }
  }
  /* The terminator is not counted in the size, which lets base64_text hand the bytes on as a C
     string. */
  bytes[length] = '\0';
  *size = length;
  return bytes;
}

char* base64_text(const char* field) {
  size_t size = 0;
  return (char*)base64_decode(field, &size);
}

wchar_t* base64_wide(const char* field) {
  char* text = base64_text(field);
  wchar_t* result = wide(text);
  free(text);
  return result;
}

/* For fields that carry raw UTF-16 instead of UTF-8. An odd last byte is overwritten by the
   terminator: with 5 bytes, index 2 covers bytes 4 and 5. */
wchar_t* base64_wide16(const char* field) {
  size_t size = 0;
  unsigned char* bytes = base64_decode(field, &size);
  wchar_t* result = malloc(size + sizeof *result);
  memcpy(result, bytes, size);
  result[size / sizeof *result] = L'\0';
  free(bytes);
  return result;
}

char* text_base64(const char* text) { return base64_encode(text, strlen(text)); }

char* wide_base64(const wchar_t* text) {
  char* utf8 = narrow(text);
  char* result = text_base64(utf8);
  free(utf8);
  return result;
}
