#include <chrono>
#include <cstdio>
#include <ostream>

#include "cli/commands.h"
#include "engine/run.h"

namespace vsk::cli {
namespace {

// Tells on standard output what the progress window shows.
class PrintingObserver : public engine::RunObserver {
public:
    PrintingObserver(Streams io) : io_(io) {}
    void ShowLanguageFile(const std::string& path) override { io_.out << "Language file: " << path << "\n"; }
    void ShowFormFile(const std::string& path) override {
        ++forms_;
        // Flushed, so that a run that stops shows where it was.
        io_.out << "Form file: " << path << std::endl;
    }
    void ProcessPendingEvents() override {}
    void LanguageFileNotFound() override { io_.err << "Language file not found!\n"; }
    int Forms() const { return forms_; }

private:
    Streams io_;
    int forms_ = 0;
};

}  // namespace

int CmdRun(const std::vector<std::string>& args, Streams io) {
    const Command& self = FindCommand("run");
    if (args.size() != 2) return UsageError(self, io, "needs the language file and the folder");
    const std::string& languageFile = args[0];
    const std::string& folder = args[1];
    if (folder.empty()) return UsageError(self, io, "the folder must not be empty");

    PrintingObserver observer(io);
    engine::RunSettings settings;
    settings.tempFolder = folder;
    auto start = std::chrono::steady_clock::now();
    engine::RunResult result = engine::RunTranslation(languageFile, folder, settings, observer);
    if (result == engine::RunResult::LanguageFileNotFound) return kFailure;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", seconds);
    io.out << "Translated " << observer.Forms() << (observer.Forms() == 1 ? " form file" : " form files")
           << " in " << time << " s\n";
    return kSuccess;
}

}  // namespace vsk::cli
