/* Helpers of the ISO C checks of the libraries' C headers (tests/<folder>/abi_c_check.c): failures are counted
 * and reported on standard error, exports are bound by name.  Plain C; each check program includes it once. */
#pragma once

#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;

static void Check(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "abi_c_check: %s\n", what);
    ++failures;
  }
}

/* POSIX idiom that stays within ISO C: dlsym's object pointer is copied into the function pointer's storage. */
static void Bind(void* library, const char* name, void* target, size_t size) {
  void* symbol = dlsym(library, name);
  Check(symbol != NULL, name);
  memcpy(target, &symbol, size);
}
