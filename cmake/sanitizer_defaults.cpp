// Defaults the sanitizer runtimes ask the executable for at start-up.
// ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still override them.

extern "C" {

const char* __asan_default_options();
const char* __ubsan_default_options();
const char* __lsan_default_suppressions();

const char* __asan_default_options()
{
    // GCC 12's LeakSanitizer crashes in its own thread at exit while it walks
    // the thread-local blocks of the engine's threads unless it leaves
    // __tls_get_addr alone.
    return "intercept_tls_get_addr=0:detect_leaks=1:abort_on_error=0";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

const char* __lsan_default_suppressions()
{
    // libfbclient opens its character-set converters with iconv_open once per
    // process and never closes them (65,920 bytes in every process that
    // starts the engine). Third-party, bounded, not ours to free.
    return "leak:iconv_open\n";
}
}
