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
    // Qt's libraries have no frame pointers: only the slow unwinder gives a
    // leak the whole stack that the suppressions below are matched against.
    return "intercept_tls_get_addr=0:detect_leaks=1:fast_unwind_on_malloc=0";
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
    // Qt keeps, for the life of the process, the event points of the
    // pointing device that delivered a mouse event, and the accessibility
    // interface (with its guard) of every widget given an accessible name.
    // Both are made inside Qt, bounded by the devices and widgets there are.
    // On a real display Qt's D-Bus thread talks to the session bus, and
    // libdbus keeps a read buffer of its connection until the process ends.
    return "leak:iconv_open\n"
           "leak:libdbus-1.so\n"
           "leak:QSinglePointEvent::QSinglePointEvent\n"
           "leak:QMutableEventPoint::detach\n"
           "leak:QPointingDevicePrivate::pointById\n"
           "leak:QEventPoint::QEventPoint\n"
           "leak:QAccessibleObject::QAccessibleObject\n";
}
}
