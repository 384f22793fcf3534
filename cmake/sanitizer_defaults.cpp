// How the sanitizer build's programs react to a report, linked into every
// program of that build only. The settings are compiled in, so that a test
// that starts one of the built programs gets the same reaction without
// passing options on; ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still
// override them one by one.
//
// abort_on_error: a report ends the program with SIGABRT, not with exit
// status 1, which vsktrans gives for an ordinary failure: a test that
// expects a program to fail cannot take a report for that failure.

extern "C" {

const char* __asan_default_options() { return "abort_on_error=1:detect_stack_use_after_return=1"; }

const char* __ubsan_default_options() { return "abort_on_error=1:print_stacktrace=1"; }

// print_suppressions=0: a suppressed leak is no report (and leaves no file
// where the test command collects the reports).
const char* __lsan_default_options() { return "abort_on_error=1:print_suppressions=0"; }

// Leaks of system libraries, not of this program, that a run of the
// windows in an X session meets. libdbus keeps the buffers of its
// connection to the session bus (which Qt opens for the desktop's theme and
// accessibility) until the process ends, and never frees them.
const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

}
