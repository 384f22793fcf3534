#pragma once
// vsktrans's standard streams as the system gives them: whether one is a
// terminal, binary data through them, and on Windows messages that reach the
// console readably.
namespace vsk::cli {

enum class StandardStream { Input, Output, Error };

// Before anything is read or written. POSIX: a reader that went away is a
// failed write that the command reports, not a death by SIGPIPE. Windows:
// where standard output or error is a console, std::cout or std::cerr write
// to it as wide text (the program's UTF-8; a byte that is no UTF-8, such as
// a form's text in its code page, as its Windows-1252 character); where it
// is redirected, the UTF-8 bytes go as they are.
void SetUpStandardStreams();

bool IsTerminal(StandardStream stream);

// Bytes pass through the stream unchanged from now on (Windows' text mode
// would turn LF into CR LF and stop reading at Ctrl-Z).
void UseBinaryMode(StandardStream stream);

}  // namespace vsk::cli
