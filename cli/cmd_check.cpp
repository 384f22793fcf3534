#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "engine/dry_run.h"
#include "engine/name_escaping.h"

namespace vsk::cli {

int CmdCheck(const std::vector<std::string>& givenArgs, Streams io) {
    const Command& self = FindCommand("check");
    std::vector<std::string> args = givenArgs;
    engine::DryRunSettings settings;
    std::string problem;
    engine::LanguageFile::ReadOptions read;
    if (!TakeReadOptions(args, read, problem)) return UsageError(self, io, problem);
    settings.codePage = read.codePage;
    settings.encoding = read.encoding;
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
    if (int status = CheckFolder(self, io, folder)) return status;

    // The temporary files where `vsktrans run` would put them, so that the
    // check stops where that run would.
    settings.tempFolder = folder;
    engine::TranslationReport report = engine::DryRun(languageFile, folder, settings);
    if (!report.languageFileFound) io.err << LanguageFileNotFoundText(languageFile) << "\n";
    for (const std::string& unlisted : report.unlistedFolders)
        io.err << "vsktrans check: " << engine::EscapeName(unlisted) << ": the folder could not be listed; its form files are not reached\n";
    // UTF-8; a Windows console gets it as wide text (console_windows.cpp).
    if (json)
        io.out << engine::ReportAsJson(report);
    else if (report.languageFileFound)
        io.out << engine::ReportAsText(report);
    return report.AllWell() ? kSuccess : kFailure;
}

}  // namespace vsk::cli
