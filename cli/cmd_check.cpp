#include <ostream>

#include "cli/commands.h"
#include "engine/dry_run.h"

namespace vsk::cli {

int CmdCheck(const std::vector<std::string>& args, Streams io) {
    const Command& self = FindCommand("check");
    bool json = false;
    std::vector<std::string> operands;
    for (const std::string& a : args) {
        if (a == "--json")
            json = true;
        else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
            return UsageError(self, io, "unknown option " + a);
        else
            operands.push_back(a);
    }
    if (operands.size() != 2) return UsageError(self, io, "needs the language file and the folder");
    const std::string& languageFile = operands[0];
    const std::string& folder = operands[1];
    if (folder.empty()) return UsageError(self, io, "the folder must not be empty");

    // The temporary files where `vsktrans run` would put them, so that the
    // check stops where that run would.
    engine::DryRunSettings settings;
    settings.tempFolder = folder;
    engine::TranslationReport report = engine::DryRun(languageFile, folder, settings);
    if (!report.languageFileFound) io.err << "Language file not found!\n";
    if (json)
        io.out << engine::ReportAsJson(report);
    else if (report.languageFileFound)
        io.out << engine::ReportAsText(report);
    return report.AllWell() ? kSuccess : kFailure;
}

}  // namespace vsk::cli
