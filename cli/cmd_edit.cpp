/*
 * Checks the arguments, sets up one editing session over a language file and a folder of forms,
 * and serves it to a browser until the server is stopped. Options and operands are checked first,
 * so a refused call ends before the work folder or the server exists. Once the address is printed,
 * the calling thread stays in Run() while a second thread polls the interrupt flag and asks the
 * server to stop. What was not saved is told only after both have ended.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <thread>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "editor/browser.h"
#include "editor/edit_session.h"
#include "editor/editor_server.h"
#include "review/name_escaping.h"
#include "platform/errors.h"
#include "platform/secure_random.h"
#include "preview/text_measure.h"

namespace vsk::cli {
namespace {

// The editor's own files (the fonts it hands the browser, a new file's
// template for the walk), removed when it ends.
class WorkFolder {
public:
    WorkFolder() {
        path_ = std::filesystem::temp_directory_path() / ("vsktrans-edit-" + platform::SecureRandomHex(8));
        std::error_code ec;
        // create_directory also returns false for a folder that is already there, so an existing
        // one is refused and not shared. Since the constructor then throws, the destructor does
        // not run and that folder is not removed.
        if (!std::filesystem::create_directory(path_, ec)) {
            EFCreateError e("Cannot create file " + path_.string());
            e.reason = ec.message();
            throw e;
        }
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    }
    ~WorkFolder() {
        // With the error_code a failed removal is ignored; thrown from a destructor it would end
        // the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

int CmdEdit(const std::vector<std::string>& givenArgs, Streams io) {
    const Command& self = FindCommand("edit");
    std::vector<std::string> args = givenArgs;
    std::string problem;
    engine::LanguageFile::ReadOptions read;
    // Must come before the loop below, which refuses every double-dash word other than its own two
    // options.
    if (!TakeReadOptions(args, read, problem)) return UsageError(self, io, problem);
    // Stays 0 when no port is given, a value the option itself refuses.
    int port = 0;
    bool browser = true;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--no-browser") {
            browser = false;
        } else if (a == "--port" || a.starts_with("--port=")) {
            std::string n;
            if (a == "--port") {
                if (i + 1 == args.size()) return UsageError(self, io, "--port needs a port number");
                n = args[++i];
            } else {
                n = a.substr(7);
            }
            // The tests run left to right: stoi is reached only with one to five digits, so it can
            // neither throw nor overflow. "65536" passes the length test and fails the last
            // comparison; "00080" is taken as 80.
            if (n.empty() || n.size() > 5 || n.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(n) < 1 || std::stoi(n) > 65535)
                return UsageError(self, io, "--port takes a port number from 1 to 65535, not \"" + n + "\"");
            port = std::stoi(n);
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            // A word with a single dash, such as -x, is not refused here but counts as an operand.
            return UsageError(self, io, "unknown option " + a);
        } else {
            operands.push_back(a);
        }
    }
    if (operands.size() != 2) return UsageError(self, io, "needs the language file and the folder");
    const std::string& languageFile = operands[0];
    const std::string& folder = operands[1];
    if (folder.empty() || languageFile.empty()) return UsageError(self, io, "the names must not be empty");
    if (int status = CheckFolder(self, io, folder)) return status;
    std::error_code ec;
    // A missing language file passes, because the session can start a new one from the template; a
    // folder of that name is a failure, not a usage error.
    if (std::filesystem::is_directory(languageFile, ec)) {
        io.err << LanguageFileNotFoundText(languageFile) << "\n";
        return kFailure;
    }

    InterruptWatch interrupt;
    std::unique_ptr<preview::TextMeasure> measure = preview::MakeSystemTextMeasure();
    // Destruction runs in reverse order: the server goes before the session it serves, and the
    // session before this folder and the measure it was given.
    WorkFolder work;
    editor::EditSettings settings;
    settings.codePage = read.codePage;
    settings.encoding = read.encoding;
    editor::EditSession session(languageFile, folder, settings, *measure, work.Path());
    if (session.StartedFromTemplate())
        io.err << "vsktrans edit: " << engine::EscapeName(languageFile)
               << " does not exist: a new language file is started from the template of the forms; it is written "
                  "when you save\n";
    editor::EditorServer server(session, platform::SecureRandomHex(32));
    // Comes before the address is printed, and endl flushes that line at once, so a script reading
    // from a pipe gets it while the server is still running.
    server.Bind(port);
    // The first line of standard output, for a person or a script to open.
    io.out << server.Address() << std::endl;
    io.err << "vsktrans edit: " << session.Forms().size() << (session.Forms().size() == 1 ? " form file" : " form files") << " below " << engine::EscapeName(folder)
           << ", language file " << engine::EscapeName(languageFile) << " (" << session.ReadingText()
           << "); Ctrl-C ends\n";
    // A browser that does not start costs only a message; the command goes on serving.
    if (browser && !editor::OpenInBrowser(server.Address()))
        io.err << "vsktrans edit: no browser could be started: open the address above\n";

    std::atomic<bool> ended{false};
    std::thread watcher([&] {
        // Stop() until Run() has returned: a stop asked before the server
        // listens would be missed.
        while (!ended.load()) {
            if (interrupt.Flag().load()) server.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    server.Run();
    // Ends the watcher's loop, within about one 50 ms pause; without it the join would wait
    // forever.
    ended.store(true);
    watcher.join();
    const int unsaved = session.UnsavedEdits();
    io.err << "vsktrans edit: ended" << (interrupt.Flag().load() ? std::string(" on ") + interrupt.What() : "");
    if (unsaved) io.err << "; " << unsaved << (unsaved == 1 ? " edit was" : " edits were") << " not saved";
    io.err << "\n";
    // Unsaved edits are reported but do not change the exit status.
    return kSuccess;
}

}  // namespace vsk::cli
