/*
 * Draws the translated forms of a folder as a site of pages in an output folder and reports what
 * could not be drawn. The command checks its operands, sets up spelling where it can, and hands
 * everything to WritePreviewSite through the settings. The result then drives both the messages
 * and the exit status. Problems go to the error stream and the closing summary to the output
 * stream.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "review/name_escaping.h"
#include "preview/preview_site.h"
#include "language/language_names.h"
#include "preview/text_measure.h"
#include "spelling/spell_checker.h"
#include "spelling/spelling_review.h"

namespace vsk::cli {
namespace {

// "1 form file", "2 form files".
std::string Counted(std::size_t n, const char* one, const char* many) {
    // Zero takes the plural: "0 pages".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// True when `inner` is `outer` or lies below it, symbolic links resolved
// as far as the paths exist.
bool IsWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    // The paths are compared component by component, not as strings: /work/forms2 is not within
    // /work/forms, though its text begins the same, while /work/forms/site is. The output folder
    // need not exist yet, which is why weakly_canonical is used. A path that cannot be resolved
    // gives false.
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::weakly_canonical(std::filesystem::absolute(inner), ec);
    if (ec) return false;
    const std::filesystem::path b = std::filesystem::weakly_canonical(std::filesystem::absolute(outer), ec);
    if (ec) return false;
    auto ia = a.begin(), ib = b.begin();
    for (; ib != b.end(); ++ia, ++ib) {
        if (ib->empty()) continue;  // a trailing separator
        // When `inner` runs out first it lies above `outer`, not within it.
        if (ia == a.end() || *ia != *ib) return false;
    }
    return true;
}

}  // namespace

int CmdPreview(const std::vector<std::string>& givenArgs, Streams io) {
    const Command& self = FindCommand("preview");
    std::vector<std::string> args = givenArgs;
    preview::PreviewSettings settings;
    std::string problem;
    engine::LanguageFile::ReadOptions read;
    // The options must be taken out before the operands are gathered, as the loop below refuses
    // whatever else begins with two dashes.
    if (!TakeReadOptions(args, read, problem)) return UsageError(self, io, problem);
    settings.codePage = read.codePage;
    settings.encoding = read.encoding;
    settings.useChanged = TakeUseChangedOption(args);
    std::vector<std::string> operands;
    for (const std::string& a : args) {
        if (a.size() > 1 && a[0] == '-' && a[1] == '-') return UsageError(self, io, "unknown option " + a);
        operands.push_back(a);
    }
    if (operands.size() != 3) return UsageError(self, io, "needs the language file, the folder and the output folder");
    const std::string& languageFile = operands[0];
    const std::string& folder = operands[1];
    const std::string& out = operands[2];
    if (folder.empty() || out.empty()) return UsageError(self, io, "the folders must not be empty");
    if (int status = CheckFolder(self, io, folder)) return status;
    // Nothing below FOLDER may change, and a site inside it would also be
    // walked by the next run.
    if (IsWithin(out, folder))
        return UsageError(self, io, "the output folder " + out + " must not lie in the folder " + folder);

    // The translations' spelling on the pages, as check finds it: where the
    // file's name names a language with a dictionary.
    std::unique_ptr<spelling::SpellChecker> checker;
    // Declared after the checker it is built on, so that it is destroyed before it.
    std::optional<spelling::SpellingReview> spellingReview;
    std::string unspelt;
    // A name that tells no language leaves both `checker` and `unspelt` empty, so the pages go
    // without spelling and no message says so.
    if (const std::optional<engine::LanguageName> language = engine::LanguageOfFile(languageFile)) {
        checker = spelling::OpenSpellChecker(*language, unspelt);
        if (checker) spellingReview.emplace(*checker, std::set<std::string>());
    }
    // The lambda holds a reference to the local review, so these settings must not be used once
    // this function has returned.
    if (spellingReview) settings.moreFindings = [&](const engine::TranslatedForm& form) { return spellingReview->Review(form); };
    if (!unspelt.empty()) io.err << "vsktrans preview: spelling was not checked: " << unspelt << "\n";
    std::unique_ptr<preview::TextMeasure> measure = preview::MakeSystemTextMeasure();
    const preview::PreviewResult result = preview::WritePreviewSite(languageFile, folder, out, *measure, settings);
    // Nothing is written then, not even the output folder.
    if (!result.languageFileFound) {
        io.err << LanguageFileNotFoundText(languageFile) << "\n";
        return kFailure;
    }
    // The message does not end the command: the rest of the result is still reported, but the
    // status will be a failure.
    if (!result.languageFileStop.empty()) io.err << engine::EscapeName(result.languageFileStop) << "\n";
    for (const std::string& unlisted : result.unlistedFolders)
        io.err << "vsktrans preview: " << engine::EscapeName(unlisted)
               << ": the folder could not be listed; its form files are not reached\n";
    for (const auto& [path, why] : result.notDrawn)
        io.err << "vsktrans preview: " << engine::EscapeName(path) << ": " << engine::EscapeName(why) << "\n";
    if (!result.otherFiles.empty()) {
        // Kept, and said, so that nobody takes them for the preview's.
        std::string names;
        // At most three names are given: five entries come out as three names "and 2 more", three
        // as just their names.
        const std::size_t named = std::min<std::size_t>(result.otherFiles.size(), 3);
        for (std::size_t i = 0; i < named; ++i) names += (i ? ", " : "") + engine::EscapeName(result.otherFiles[i]);
        if (result.otherFiles.size() > named) names += " and " + std::to_string(result.otherFiles.size() - named) + " more";
        io.err << "vsktrans preview: " << engine::EscapeName(out) << " holds "
               << (result.otherFiles.size() == 1 ? "1 entry" : std::to_string(result.otherFiles.size()) + " entries")
               << " that the preview did not write, left as they are: " << names << "\n";
    }
    io.out << Counted(result.forms, "form file", "form files") << ", " << Counted(result.pages, "page", "pages") << ", "
           << Counted(result.overflows, "text", "texts") << " too wide, " << result.crowded << " crowded: "
           << engine::EscapeName((std::filesystem::path(out) / "index.html").string()) << "\n";
    // The lack of forms is reported only when nothing above explains it. After an unlisted folder
    // or a stop in the language file, the count of 0 has a cause already named.
    const bool noForm = result.forms == 0 && result.unlistedFolders.empty() && result.languageFileStop.empty();
    if (noForm) io.err << NoFormFileText("preview", folder) << "\n";
    // Texts too wide, crowded places, entries of others in the output folder and unchecked
    // spelling are reported but do not fail the command.
    const bool allWell = !noForm && result.languageFileStop.empty() && result.unlistedFolders.empty() &&
                         result.notDrawn.empty();
    return allWell ? kSuccess : kFailure;
}

}  // namespace vsk::cli
