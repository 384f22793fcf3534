/*
 * Turns failures into text for people: Describe puts the known place in front, ReportText adds the
 * closing period and the detail.
 */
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
    std::string text = ReportText(e.Message());
    if (!e.detail.empty()) text += " " + e.detail;
    return text;
}

}  // namespace vsk
