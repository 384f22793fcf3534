#include <exception>
#include <map>
#include <memory>
#include <ostream>
#include <set>

#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "language/language_names.h"
#include "review/dry_run.h"
#include "review/name_escaping.h"
#include "platform/errors.h"
#include "preview/form_width_review.h"
#include "exchange/translation_consistency.h"
#include "exchange/translation_memory.h"
#include "platform/files.h"
#include "preview/text_measure.h"
#include "spelling/spell_checker.h"
#include "spelling/spelling_review.h"

namespace vsk::cli {
namespace {

// "overflow,crowded" -> those kinds; false with `problem` set for a name
// that is no finding kind.
bool ParseKinds(const std::string& list, std::set<engine::FindingKind>& kinds, std::string& problem) {
    std::size_t at = 0;
    for (;;) {
        std::size_t comma = list.find(',', at);
        std::string name = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        bool known = false;
        for (int k = 0; k < engine::kFindingKinds; ++k)
            if (name == engine::FindingKindName(static_cast<engine::FindingKind>(k))) {
                kinds.insert(static_cast<engine::FindingKind>(k));
                known = true;
            }
        if (!known) {
            std::vector<std::string> names;
            for (int k = 0; k < engine::kFindingKinds; ++k)
                names.push_back(engine::FindingKindName(static_cast<engine::FindingKind>(k)));
            problem = "--fail-on: no finding kind is named \"" + name + "\"" + DidYouMean(name, names) + "; the kinds:";
            for (const std::string& n : names) problem += (n == names.front() ? " " : ", ") + n;
            return false;
        }
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

// The findings of `kinds`, counted by kind in the order of the kinds.
std::map<engine::FindingKind, int> FindingsOf(const engine::TranslationReport& report,
                                               const std::set<engine::FindingKind>& kinds) {
    std::map<engine::FindingKind, int> counts;
    for (const engine::FormReport& f : report.forms)
        for (const engine::Finding& x : f.findings)
            if (kinds.count(x.kind)) ++counts[x.kind];
    for (const engine::Finding& x : report.findings)
        if (kinds.count(x.kind)) ++counts[x.kind];
    return counts;
}

}  // namespace

int CmdCheck(const std::vector<std::string>& givenArgs, Streams io) {
    const Command& self = FindCommand("check");
    std::vector<std::string> args = givenArgs;
    engine::DryRunSettings settings;
    std::string problem;
    engine::LanguageFile::ReadOptions read;
    if (!TakeReadOptions(args, read, problem)) return UsageError(self, io, problem);
    settings.codePage = read.codePage;
    settings.encoding = read.encoding;
    settings.useChanged = TakeUseChangedOption(args);
    bool json = false;
    std::optional<std::string> languageName, wordsFile;
    std::vector<std::string> memoryFiles;
    std::set<engine::FindingKind> failOn;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--memory") {
            if (i + 1 == args.size()) return UsageError(self, io, "--memory needs a TMX, PO or language file");
            memoryFiles.push_back(args[++i]);
        } else if (a == "--language" || a == "--words") {
            if (i + 1 == args.size()) return UsageError(self, io, a + (a == "--words" ? " needs a file" : " needs a language"));
            (a == "--words" ? wordsFile : languageName) = args[++i];
        } else if (a == "--fail-on" || a.starts_with("--fail-on=")) {
            std::string list;
            if (a == "--fail-on") {
                if (i + 1 == args.size()) return UsageError(self, io, "--fail-on needs a finding kind");
                list = args[++i];
            } else {
                list = a.substr(10);
            }
            if (!ParseKinds(list, failOn, problem)) return UsageError(self, io, problem);
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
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
    // How wide the translated texts are drawn: the same measurement the
    // pictures of `vsktrans preview` use.
    // Without its fonts the check goes on without widths, and says so once.
    std::string unmeasured;
    std::unique_ptr<preview::TextMeasure> measure;
    try {
        measure = preview::MakeSystemTextMeasure();
    } catch (const std::exception& e) {
        unmeasured = e.what();
    }
    if (measure)
        settings.reviewForm = [&](const engine::TranslatedForm& form) -> std::vector<engine::Finding> {
            if (!unmeasured.empty()) return {};
            try {
                return preview::ReviewFormWidths(form, *measure);
            } catch (const EFOpenError& e) {
                unmeasured = e.Message() + (e.reason.empty() ? "" : ": " + e.reason);
                return {};
            }
        };
    // Spelling in the language the file's name names, or --language.
    std::optional<engine::LanguageName> language;
    if (languageName) {
        language = engine::LanguageNamed(*languageName);
        if (!language) return UsageError(self, io, "--language: \"" + *languageName + "\" is none of the ten languages");
    } else {
        language = engine::LanguageOfFile(languageFile);
    }
    std::set<std::string> ownWords;
    if (wordsFile) ownWords = spelling::ReadWordList(platform::ReadWholeFile(*wordsFile));
    std::string unspelt;
    std::unique_ptr<spelling::SpellChecker> checker;
    if (!language)
        unspelt = "the language file's name names none of the ten languages (give --language)";
    else
        checker = spelling::OpenSpellChecker(*language, unspelt);
    std::optional<spelling::SpellingReview> spellingReview;
    if (checker) spellingReview.emplace(*checker, std::move(ownWords));
    // One text translated two ways, in the file and against the memories.
    exchange::TranslationMemory memory;
    const engine::CodePage memoryCodePage =
        read.codePage ? *read.codePage
                      : read.encoding && read.encoding->encoding == engine::TextEncoding::CodePageBytes
                            ? read.encoding->codePage
                            : engine::CodePageForLanguageFile(languageFile);
    for (const std::string& file : memoryFiles) memory.Load(file, memoryCodePage);
    const exchange::ConsistencyReview consistency(memory);
    settings.reviewForm = [&, widths = settings.reviewForm](const engine::TranslatedForm& form) {
            std::vector<engine::Finding> findings = widths ? widths(form) : std::vector<engine::Finding>();
            if (!memoryFiles.empty()) {
                std::vector<engine::Finding> otherwise = consistency.Review(form);
                findings.insert(findings.end(), otherwise.begin(), otherwise.end());
            }
            if (spellingReview) {
                std::vector<engine::Finding> words = spellingReview->Review(form);
                findings.insert(findings.end(), words.begin(), words.end());
            }
            return findings;
        };
    engine::TranslationReport report = engine::DryRun(languageFile, folder, settings);
    // Said where spelling was to be checked: the file's language is known,
    // or spelling was asked for. A file whose name names no language has no
    // dictionary to be checked with unless one is named.
    const bool spellingAsked = language || wordsFile || failOn.count(engine::FindingKind::Spelling);
    // Without the language file nothing was checked: what could not be checked
    // besides would only bury the reason.
    if (!report.languageFileFound) io.err << LanguageFileNotFoundText(languageFile) << "\n";
    if (!unspelt.empty() && spellingAsked && report.languageFileFound)
        io.err << "vsktrans check: spelling was not checked: " << unspelt << "\n";
    if (!unmeasured.empty() && report.languageFileFound)
        io.err << "vsktrans check: the texts' widths are not measured: " << unmeasured << "\n";
    // The reason for the exit status where a script or a person looks for it,
    // also when the report goes to a file.
    if (!report.languageFileStop.empty()) io.err << engine::EscapeName(report.languageFileStop) << "\n";
    for (const std::string& unlisted : report.unlistedFolders)
        io.err << "vsktrans check: " << engine::EscapeName(unlisted) << ": the folder could not be listed; its form files are not reached\n";
    // UTF-8; a Windows console gets it as wide text (console_windows.cpp).
    if (json)
        io.out << engine::ReportAsJson(report);
    else if (report.languageFileFound)
        io.out << engine::ReportAsText(report);
    if (report.languageFileFound && report.languageFileStop.empty() && report.forms.empty() &&
        report.unlistedFolders.empty()) {
        io.err << NoFormFileText("check", folder) << "\n";
        return kFailure;
    }
    // A gate that asks for width findings cannot pass on widths it did not
    // measure: the build would go on with texts that may not fit.
    if (!unmeasured.empty())
        for (engine::FindingKind kind : {engine::FindingKind::Overflow, engine::FindingKind::Crowded})
            if (failOn.count(kind)) {
                io.err << "vsktrans check: --fail-on " << engine::FindingKindName(kind)
                       << " fails: the texts' widths could not be measured, so whether they fit is not known\n";
                return kFailure;
            }
    // The gate's reason, where a script's log or a person looks for it: the
    // report may have gone to a file, and says the run would complete.
    if (const auto found = FindingsOf(report, failOn); !found.empty()) {
        std::string counts;
        int total = 0;
        for (const auto& [kind, n] : found) {
            counts += std::string(counts.empty() ? "" : ", ") + engine::FindingKindName(kind) + " " + std::to_string(n);
            total += n;
        }
        io.err << "vsktrans check: --fail-on fails on " << total << (total == 1 ? " finding: " : " findings: ") << counts
               << "\n";
        return kFailure;
    }
    // A gate on spelling does not pass where spelling was not checked.
    if (failOn.count(engine::FindingKind::Spelling) && !checker) {
        io.err << "vsktrans check: --fail-on spelling fails: the spelling was not checked\n";
        return kFailure;
    }
    return report.AllWell() ? kSuccess : kFailure;
}

}  // namespace vsk::cli
