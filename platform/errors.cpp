#include "platform/errors.h"

namespace vsk {

std::string Exception::Describe() const {
    std::string out;
    if (!file.empty()) out += file + ": ";
    if (line > 0) out += "line " + std::to_string(line) + ": ";
    if (offset >= 0) out += "offset " + std::to_string(offset) + ": ";
    return out + what();
}

EParserError::EParserError(const std::string& what, int lineNumber)
    : Exception(what + " on line " + std::to_string(lineNumber)), reason(what) {
    line = lineNumber;
}

std::string ReportText(const std::string& message) {
    // Compared as unsigned, a UTF-8 byte above 127 sorts after '.', so a message ending in a
    // non-ASCII letter gets the period too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

std::string ReportText(const Exception& e) {
    std::string message = e.Message();
    // A parser's line counts in a file: which one, where the message does
    // not say it already.
    const std::string onLine = " on line " + std::to_string(e.line);
    if (e.line > 0 && !e.file.empty() && message.ends_with(onLine) && message.find(e.file) == std::string::npos)
        message += " of " + e.file;
    // The class library's text first, then the system's reason, as the
    // tools beside it say it: "Cannot open file X: No such file or directory".
    // (A folder's lock holder is said on a line of its own.)
    const bool fileFailure = dynamic_cast<const EFOpenError*>(&e) || dynamic_cast<const EFCreateError*>(&e);
    if (fileFailure && !e.reason.empty() && !message.ends_with(": " + e.reason)) message += ": " + e.reason;
    std::string text = ReportText(message);
    if (!e.detail.empty()) text += " " + e.detail;
    return text;
}

std::string CommandLineReportText(const Exception& e) {
    std::string text = ReportText(e);
    if (!e.commandLineHint.empty()) text += " " + e.commandLineHint;
    return text;
}

}  // namespace vsk
