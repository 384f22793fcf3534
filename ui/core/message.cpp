/*
 * Builds the contents of the message boxes, either from a given text or from a caught exception,
 * which is rethrown to find out its type.
 */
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
        return {ReportText(e), kApplicationTitle, MessageIcon::Error};
    } catch (...) {
    }
    return {ReportText(ExceptionMessage(exception)), kApplicationTitle, MessageIcon::Error};
}

}  // namespace vsk::ui
