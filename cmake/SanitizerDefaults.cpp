// Defaults of the sanitizer runtime, linked into every program of a MORVEK_SANITIZE build (the
// runtime only sees them in the executable; ASAN_OPTIONS still overrides them).
//
// intercept_tls_get_addr=0: GCC 12's runtime guesses that a dynamic TLS block whose address lies 16
// bytes into a page starts with a glibc 2.19 header, and takes the two words before it as the
// block's range. The OpenGL driver's libraries (opened at run time) get such blocks from malloc, so
// now and then the leak check at exit scanned a garbage range and crashed ("Tracer caught signal 11").
// Without the interceptor those blocks are plain heap blocks reachable from the thread's TLS
// vector, so they are still scanned and leaks are still found.
extern "C" __attribute__((weak, visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
