#pragma once
// The failures of the utility. They carry the class library's names and
// messages, because those messages are what a user sees and reports, and add
// where the failure happened (file, line, byte offset) for people and tools.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vsk {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}

    // The message as the class library shows it, with no context added.
    std::string Message() const { return what(); }

    // Where it happened; empty / zero / negative when unknown.
    std::string file;
    int line = 0;
    std::int64_t offset = -1;
    // The system's own words for a failed file operation ("Permission
    // denied"), where one failed; not part of the message.
    std::string reason;
    // What the input that failed looks like, where the message alone leaves
    // a user guessing ("Not a binary form file: it begins with ..."); said
    // after the message in every report of it, never part of the message.
    std::string detail;
    // What to run instead ("vsktrans tobinary makes a binary form file of
    // it."): said by the command line after the detail, never by the windows,
    // which do not send a desktop user to a command-line tool.
    std::string commandLineHint;

    // A one-line description with whatever is known of the place, for logs
    // and the command line: "path: line 7: offset 12: message".
    std::string Describe() const;
};

#define VSK_DECLARE_EXCEPTION(Name)                                       \
    class Name : public Exception {                                       \
    public:                                                               \
        explicit Name(const std::string& message) : Exception(message) {} \
    }

VSK_DECLARE_EXCEPTION(EFOpenError);    // "Cannot open file %s"
VSK_DECLARE_EXCEPTION(EFCreateError);  // "Cannot create file %s"
VSK_DECLARE_EXCEPTION(EInvalidImage);  // "Invalid stream format" (no resource header)
VSK_DECLARE_EXCEPTION(EReadError);     // "Invalid stream format", "Stream read error", ...
VSK_DECLARE_EXCEPTION(EInOutError);    // a text file's open, read, write or close failed
VSK_DECLARE_EXCEPTION(EConvertError);  // "'%s' is not a valid integer value", ...
VSK_DECLARE_EXCEPTION(EEncodingError); // a language file's text that its code page cannot hold
VSK_DECLARE_EXCEPTION(EAbort);         // "Operation aborted": the run was asked to stop
// A run's folder and the programs around it.
VSK_DECLARE_EXCEPTION(EFolderInUse);    // "Another translation run is working in %s"
VSK_DECLARE_EXCEPTION(EFolderChanged);  // "The folder %s was moved or replaced during the translation"
VSK_DECLARE_EXCEPTION(EFileChanged);    // "The form file %s was changed by another program during the translation"

#undef VSK_DECLARE_EXCEPTION

// "%s on line %d": the line is part of the message, as users know it.
class EParserError : public Exception {
public:
    EParserError(const std::string& what, int lineNumber);
    // The text before " on line": "Identifier expected", ...
    std::string reason;
};

// The message as the application's default report shows it: a "." is appended
// when the last character sorts after "." (so "Invalid stream format" gets one,
// "Language file not found!" does not).
std::string ReportText(const std::string& message);
// The report of a failure: ReportText of its message with the file a parser's
// line counts in and the system's reason ("Cannot open file X: Permission
// denied."), then its detail.
std::string ReportText(const Exception& e);
// The same with the command-line hint after it, for the command line.
std::string CommandLineReportText(const Exception& e);

}  // namespace vsk
