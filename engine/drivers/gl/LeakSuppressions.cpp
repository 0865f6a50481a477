// Mesa's drivers keep allocations for the life of the process (they are never unloaded, see
// SdlDisplayBackend). Under LeakSanitizer builds these would be reported at exit of every program
// that opened an offscreen or window display; the sanitizer asks for this list by name.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libLLVM\n"
           "leak:swrast_dri\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libglapi\n"
           "leak:libdrm\n";
}
