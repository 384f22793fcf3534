#include "ui/core/message.h"

#include "platform/errors.h"
#include "ui/core/texts.h"

namespace vsk::ui {

Message ErrorMessage(const std::string& text) { return {text, kErrorCaption, MessageIcon::Error}; }

Message InformationMessage(const std::string& text) {
    return {text, kInformationCaption, MessageIcon::Information};
}

// The pointer must not be null, since std::rethrow_exception requires an exception to throw.
std::string ExceptionMessage(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const vsk::Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}

Message ExceptionReport(std::exception_ptr exception) {
    // The utility's own failures say what the failing input looks like, after the message.
    try {
        std::rethrow_exception(exception);
    } catch (const vsk::Exception& e) {
        // The product's own words first; then the file it happened on, where
        // they do not name it.
        std::string text = ReportText(e);
        if (!e.file.empty() && text.find(e.file) == std::string::npos) text += "\n\nFile: " + e.file;
        return {text, kApplicationTitle, MessageIcon::Error};
    } catch (...) {
    }
    return {ReportText(ExceptionMessage(exception)), kApplicationTitle, MessageIcon::Error};
}

}  // namespace vsk::ui
