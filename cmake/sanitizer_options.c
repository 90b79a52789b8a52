/* The sanitizer build's defaults for the runtime, read before ASAN_OPTIONS
   (which still overrides each of them). Linked into every program, tool,
   test and module of that build.

   intercept_tls_get_addr=0: the runtime's record of dynamic thread-local
   storage (the TLS of libraries loaded later, as the platform's modules
   and ImageMagick's coders are) guesses glibc's block header from a
   block's address, and a block that starts 16 bytes into a page gives it
   a range of garbage, on which the leak check crashes ("Tracer caught
   signal 11"). Without the record such storage is not searched for
   pointers, which no test needs. */
__attribute__((visibility("default"), used)) const char* __asan_default_options(void) {
  return "intercept_tls_get_addr=0";
}
