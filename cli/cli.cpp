#include "cli/cli.h"

#include <exception>
#include <ostream>

#include "cli/command_help.h"
#include "cli/commands.h"
#include "review/name_escaping.h"
#include "platform/errors.h"

namespace vsk::cli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        // Each subcommand adds its row here; its code lives in cmd_<name>.cpp.
        {"run", "LANGUAGE_FILE FOLDER",
         "translate every form file below FOLDER in place (temporary files in FOLDER)", CmdRun},
        {"check", "[--json] LANGUAGE_FILE FOLDER",
         "what run would translate, miss and stop on, changing nothing (exit 1: it would stop)", CmdCheck},
        {"template", "[--from OLD_LANGUAGE_FILE] FOLDER",
         "write a language file with every text that run looks up in FOLDER's forms (--from: with OLD's translations;\n"
         "      --pseudo [--code-page N]: each value a pseudo-translation, a third longer and accented, to preview)",
         CmdTemplate},
        {"export", "--format po|xliff|tmx LANGUAGE_FILE FOLDER OUT",
         "write the translation of FOLDER's forms as PO, XLIFF 1.2 or a TMX memory for the translators' own tools",
         CmdExport},
        {"import", "FILE FOLDER OUT_LANGUAGE_FILE",
         "write the language file from a PO or XLIFF file (told by its content) for FOLDER's forms", CmdImport},
        {"preview", "LANGUAGE_FILE FOLDER OUT_FOLDER",
         "draw every form below FOLDER original and translated as a web site in OUT_FOLDER, too-wide texts marked",
         CmdPreview},
        {"edit", "[--port N] [--no-browser] LANGUAGE_FILE FOLDER",
         "translate in the window: a local web editor (127.0.0.1 only) that draws each form as preview does and\n"
         "      measures each text as you type it; saves the language file in place, every other line as it was",
         CmdEdit},
        {"totext", "IN.dfm OUT.txt", "write the text form of a binary form file", CmdToText},
        {"tobinary", "[--into ORIGINAL.dfm] IN.txt OUT.dfm",
         "converts a form's text form to a binary form file (--into: in ORIGINAL's header and with the bytes after its "
         "form)",
         CmdToBinary},
        {"translate-text", "LANGUAGE_FILE IN OUT", "writes the translated text form of IN to OUT",
         CmdTranslateText},
        // Compares this system's text widths with another's (scripts/compare_measure_wine.sh).
        {"measure-text", "TABLE", "print the width of each text of TABLE in pixels", CmdMeasureText, true},
    };
    return commands;
}

const Command& FindCommand(const std::string& name) {
    for (const Command& c : Commands())
        if (name == c.name) return c;
    throw std::logic_error("unknown command " + name);
}

namespace {

void PrintHelp(std::ostream& os) {
    os << "usage: vsktrans COMMAND ARGUMENTS...\n"
          "       vsktrans COMMAND --help\n"
          "       vsktrans --version\n\ncommands:\n";
    for (const Command& c : Commands())
        if (!c.hidden) os << "  " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
    os << "\nrun, check, preview, edit and translate-text take --code-page N (1250, 1251, 1252): the code page the\n"
          "language file's texts are put into; by default that of the language its name names\n"
          "(VSKLANG.HUN 1250, VSKLANG.RUS 1251, any other 1252); and --encoding NAME (utf-8,\n"
          "utf-16le, utf-16be, cp1250, cp1251, cp1252): the language file's encoding, where its\n"
          "bytes are not to tell it. template takes both for the template it writes (by default\n"
          "UTF-8 with a byte-order mark) and --from-encoding NAME for the old file.\n"
          "run, check, preview and translate-text take --use-changed: put translations to review (made\n"
          "for another text, or marked \";~ fuzzy\") into the forms too; by default they are held back.\n"
          "check takes --fail-on KIND[,KIND...] (overflow, crowded, accelerator, ...): exit status 1 also\n"
          "when a finding of such a kind is made; --language NAME (de_DE, GER, ...) and --words FILE (one\n"
          "word a line) for the spelling of the translations.\n";
}

}  // namespace

int UsageError(const Command& command, Streams io, const std::string& problem) {
    io.err << "vsktrans " << command.name << ": " << engine::EscapeName(problem) << "\n"
           << "usage: vsktrans " << command.name << " " << command.usage << "\n";
    return kUsage;
}

int Main(const std::vector<std::string>& args, Streams io) {
    if (args.empty()) {
        PrintHelp(io.err);
        return kUsage;
    }
    const bool help = args[0] == "--help" || args[0] == "-h" || args[0] == "help";
    if (help || args[0] == "--version") {
        if (help)
            PrintHelp(io.out);
        else
            PrintVersion(io.out);
        io.out.flush();
        if (io.out) return kSuccess;
        io.err << "vsktrans: writing to standard output failed\n";
        return kFailure;
    }
    for (const Command& c : Commands()) {
        if (args[0] != c.name) continue;
        std::vector<std::string> rest(args.begin() + 1, args.end());
        if (AsksForHelp(rest)) {
            PrintCommandHelp(c, io.out);
            io.out.flush();
            if (io.out) return kSuccess;
            io.err << "vsktrans " << c.name << ": writing to standard output failed\n";
            return kFailure;
        }
        int status;
        try {
            status = c.run(rest, io);
        } catch (const Exception& e) {
            // The message as the utility's own error report shows it.
            io.err << engine::EscapeName(ReportText(e)) << "\n";
            status = kFailure;
        } catch (const std::exception& e) {
            io.err << "vsktrans " << c.name << ": " << engine::EscapeName(e.what()) << "\n";
            status = kFailure;
        }
        // A result that did not reach standard output (a full disk, a closed
        // pipe) is no success.
        io.out.flush();
        if (!io.out) {
            io.err << "vsktrans " << c.name << ": writing to standard output failed\n";
            if (status == kSuccess) status = kFailure;
        }
        return status;
    }
    io.err << "vsktrans: unknown command '" << engine::EscapeName(args[0]) << "'\n";
    PrintHelp(io.err);
    return kUsage;
}

}  // namespace vsk::cli
