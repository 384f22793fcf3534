/*
 * Composes the window texts that need joining at run time, from the constants in the header.
 */
#include "ui/core/texts.h"

namespace vsk::ui {

// Each element is one line of the memo, and the empty one makes a blank line between the two
// paragraphs.
std::vector<std::string> Memo1Lines() {
    return {
        "This utility will translate the Vesko files to another language.",
        "The current Vesko files will be overwritten, so make sure",
        "you have a backup before proceeding.",
        "",
        "If you have any problems with this utility, please send an Email",
        std::string("to ") + kSupportEmail + ". ",
    };
}

std::vector<std::string> Memo2Lines() {
    return {
        "If you need to translate Vesko to another language, a special",
        "utility for translating Vesko is available from our web site at ",
        std::string(kWebAddress) + " that makes translation very easy.",
    };
}

// The path goes in unchanged, without quotes.
std::string FileNotFoundText(const std::string& path) { return "File " + path + " not found!"; }

}  // namespace vsk::ui
