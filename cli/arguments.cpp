#include "cli/arguments.h"

#include "platform/errors.h"
#include "platform/folder_probe.h"

namespace vsk::cli {

bool TakeCodePageOption(std::vector<std::string>& args, std::optional<engine::CodePage>& codePage,
                        std::string& problem) {
    const std::string option = kCodePageOption;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        std::size_t taken = 1;
        if (args[i] == option) {
            if (i + 1 == args.size()) {
                problem = option + " needs a code page (1250, 1251 or 1252)";
                return false;
            }
            value = args[i + 1];
            taken = 2;
        } else if (args[i].starts_with(option + "=")) {
            value = args[i].substr(option.size() + 1);
        } else {
            continue;
        }
        codePage = engine::ParseCodePage(value);
        if (!codePage) {
            problem = "unknown code page '" + value + "' (1250, 1251 or 1252)";
            return false;
        }
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + taken));
        --i;
    }
    return true;
}

int CheckFolder(const Command& command, Streams io, const std::string& folder) {
    if (platform::IsFolder(folder)) return 0;
    return UsageError(command, io, "FOLDER " + folder + " is not a folder (it does not exist, or it is a file)");
}

std::string LanguageFileNotFoundText(const std::string& path) {
    std::string text = path + ": Language file not found!";
    if (platform::IsFolder(path)) text += " (that is a folder: the language file comes first, then the folder)";
    return text;
}

std::string FailureText(const Exception& e, const std::string& formPath) {
    const std::string message = ReportText(e);
    std::string where = formPath.empty() ? e.file : formPath;
    // A line number that counts in a temporary file: name that file too.
    if (!formPath.empty() && !e.file.empty() && e.file != formPath && message.find(e.file) == std::string::npos)
        where += " (" + e.file + ")";
    if (where.empty() || message.find(where) != std::string::npos) return message;
    return where + ": " + message;
}

}  // namespace vsk::cli
