#pragma once
// The message boxes of the windows, described without a toolkit: every box
// is the standard modal one with a single "OK" that Enter and Esc press too,
// centred on the screen, the utility's other windows disabled while it is up.
#include <exception>
#include <string>

namespace vsk::ui {

enum class MessageIcon { Error, Information };

struct Message {
    std::string text;  // UTF-8
    std::string caption;
    MessageIcon icon = MessageIcon::Error;

    bool operator==(const Message&) const = default;
};

// Caption "Error" with the error icon.
Message ErrorMessage(const std::string& text);
// Caption "Information" with the information icon.
Message InformationMessage(const std::string& text);

// The message of an exception as the user is shown it: the class library's
// words, without the place the failure carries for logs.
std::string ExceptionMessage(std::exception_ptr exception);

// The application's default exception report: the application's title as
// caption, the error icon, and the exception's message with its full stop,
// then the file it happened on where the message does not name it.
Message ExceptionReport(std::exception_ptr exception);

}  // namespace vsk::ui
