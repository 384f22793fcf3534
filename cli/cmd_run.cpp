/*
 * Carries out the run command: translates the form files below a folder with a language file and
 * reports on it. CmdRun checks the arguments, then hands engine::RunTranslation the settings and a
 * PrintingObserver, whose callbacks print the progress and gather counts, held back translations
 * and the form in hand. Once the run returns, these make up the closing lines and the exit status;
 * if it throws, they tell how far it came and which form was being worked on.
 */
#include <chrono>
#include <cstdio>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "review/name_escaping.h"
#include "engine/run.h"
#include "platform/errors.h"

namespace vsk::cli {
namespace {

// Tells on standard output what the progress window shows.
class PrintingObserver : public engine::RunObserver {
public:
    PrintingObserver(Streams io) : io_(io) {}
    void ShowLanguageFile(const std::string& path) override { io_.out << "Language file: " << engine::EscapeName(path) << "\n"; }
    void ShowFormFile(const std::string& path) override {
        current_ = path;
        // Flushed, so that a run that stops shows where it was.
        io_.out << "Form file: " << engine::EscapeName(path) << std::endl;
    }
    // There is no window here whose events would need handling during a run.
    void ProcessPendingEvents() override {}
    // Nothing to print: CmdRun learns the same from the run's result and writes the message there.
    void LanguageFileNotFound() override {}
    // Forgets the form in hand, so that a failure between two forms is not blamed on the one just
    // finished. The flag adds 0 or 1 to the changed ones.
    void FormFileDone(const std::string&, bool changed) override {
        current_.clear();
        ++visited_;
        changed_ += changed;
    }
    // Only collected here; CmdRun prints the list after the closing line, where the progress lines
    // do not bury it.
    void TranslationsHeldBack(const std::string& path, const std::vector<engine::HeldBackTranslation>& held) override {
        heldBack_.emplace_back(path, held);
    }
    // The count matters at the end: a single unlisted folder turns the exit status into a failure,
    // although the run itself returned.
    void FolderNotListed(const std::string& path) override {
        ++notListed_;
        io_.err << "vsktrans run: " << engine::EscapeName(path) << ": the folder could not be listed; its form files are not reached\n";
    }
    // The form file begun and not finished, if any.
    const std::string& Current() const { return current_; }
    int Visited() const { return visited_; }
    int Changed() const { return changed_; }
    int NotListed() const { return notListed_; }
    const std::vector<std::pair<std::string, std::vector<engine::HeldBackTranslation>>>& HeldBack() const {
        return heldBack_;
    }

private:
    std::vector<std::pair<std::string, std::vector<engine::HeldBackTranslation>>> heldBack_;
    Streams io_;
    std::string current_;
    int visited_ = 0, changed_ = 0, notListed_ = 0;
};

// Shared by the closing line and the message of an interrupted run; for example "1 form file
// visited, 0 changed".
std::string Counts(const PrintingObserver& observer) {
    return std::to_string(observer.Visited()) + (observer.Visited() == 1 ? " form file" : " form files") +
           " visited, " + std::to_string(observer.Changed()) + " changed";
}

std::string HeldBackText(const std::vector<std::pair<std::string, std::vector<engine::HeldBackTranslation>>>& forms) {
    std::size_t total = 0;
    // Counts translations, not forms: two forms with 2 and 3 held back give 5.
    for (const auto& [path, held] : forms) total += held.size();
    if (total == 0) return {};
    std::string text = "Held back for review: " + std::to_string(total) +
                       (total == 1 ? " translation" : " translations") +
                       " made for another text than the form's now, or marked fuzzy; the forms keep their own"
                       " texts there (accept one by deleting its ;~ fuzzy and ;~ previous: lines, or run with"
                       " --use-changed, as over forms that hold another translation already):\n";
    for (const auto& [path, held] : forms) {
        text += "  " + engine::EscapeName(path) + ":";
        for (std::size_t i = 0; i < held.size(); ++i)
            text += std::string(i ? "," : "") + " " + engine::EscapeName(held[i].key) + " (line " +
                    std::to_string(held[i].line) + ")";
        text += "\n";
    }
    return text;
}

}  // namespace

int CmdRun(const std::vector<std::string>& givenArgs, Streams io) {
    const Command& self = FindCommand("run");
    std::vector<std::string> args = givenArgs;
    engine::RunSettings settings;
    std::string problem;
    engine::LanguageFile::ReadOptions read;
    // The options are taken out of args first; whatever remains is counted as operands below, so
    // the check for two must come after them.
    if (!TakeReadOptions(args, read, problem)) return UsageError(self, io, problem);
    settings.codePage = read.codePage;
    settings.encoding = read.encoding;
    settings.useChanged = TakeUseChangedOption(args);
    if (args.size() != 2) return UsageError(self, io, "needs the language file and the folder");
    const std::string& languageFile = args[0];
    const std::string& folder = args[1];
    if (folder.empty()) return UsageError(self, io, "the folder must not be empty");
    if (int status = CheckFolder(self, io, folder)) return status;

    PrintingObserver observer(io);
    InterruptWatch interrupt;
    // The temporary files hold forms' text and go into the translated folder, not the current one.
    settings.tempFolder = folder;
    // The run gets a pointer to the flag, so the watch must live until RunTranslation is done.
    settings.stop = &interrupt.Flag();
    auto start = std::chrono::steady_clock::now();
    // Handlers are tried in order: the one for Exception has to stay last, or it would take the
    // more special errors derived from it.
    try {
        engine::RunResult result = engine::RunTranslation(languageFile, folder, settings, observer);
        if (result == engine::RunResult::LanguageFileNotFound) {
            io.err << LanguageFileNotFoundText(languageFile) << "\n";
            return kFailure;
        }
    } catch (const EAbort& e) {
        io.err << "vsktrans run: stopped by " << interrupt.What() << " after " << Counts(observer)
               << "; the temporary files are removed"
               << (e.file.empty() ? std::string() : "; the first form file left as it was: " + engine::EscapeName(e.file)) << "\n";
        // The status depends on what interrupted the run and is not the plain kFailure.
        return interrupt.ExitStatus();
    } catch (const EFolderInUse& e) {
        // Anyone who may open a folder may hold its lock: the administrator
        // must learn who does.
        io.err << FailureText(e, observer.Current()) << "\n";
        if (!e.reason.empty()) io.err << "vsktrans run: the folder's lock is held by " << e.reason << "\n";
        return kFailure;
    } catch (const Exception& e) {
        // Current() is the form begun and not finished, or empty if the failure came outside a
        // form.
        io.err << FailureText(e, observer.Current()) << "\n";
        return kFailure;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", seconds);
    io.out << "Translated: " << Counts(observer) << " in " << time << " s\n";
    io.out << HeldBackText(observer.HeldBack());
    // Asked before the check for no form at all: forms may lie in the folder that could not be
    // listed, and "no form file" would then mislead.
    if (observer.NotListed() > 0) {
        io.err << "vsktrans run: " << observer.NotListed()
               << (observer.NotListed() == 1 ? " folder" : " folders") << " could not be listed; not every form file was reached\n";
        return kFailure;
    }
    if (observer.Visited() == 0) {
        io.err << NoFormFileText("run", folder) << "\n";
        return kFailure;
    }
    // Held back translations do not count against the run; they are only listed.
    return kSuccess;
}

}  // namespace vsk::cli
