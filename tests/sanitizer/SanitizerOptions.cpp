// Sanitizer builds only: the options every program of the build runs with, however it is started.
// Every report ends the program with an error, but for the system libraries' own keeps (lsan.supp).

// intercept_tls_get_addr=0: LeakSanitizer would otherwise scan the dynamic TLS it saw handed out, and the
// GL driver's, loaded at run time, can leave it a stale range that crashes its stop-the-world ("Tracer caught
// signal 11"). The driver's own keeps are suppressed anyway.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:halt_on_error=1:intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
