/*
 * Holds the table of subcommands and runs the one that the first argument names. Main answers the
 * general help and version requests itself, then finds the command's row, checks the remaining
 * words against it and calls the row's function with what the check passed on. Exceptions from
 * that function become a message on standard error and status 1. Output that Main sends to
 * standard output, its own or a command's, is flushed before the status is returned, because a
 * failed write turns success into failure. The same table feeds the help, the name suggestions and
 * the bash completion.
 */
#include "cli/cli.h"

#include <exception>
#include <ostream>

#include "cli/command_help.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "review/name_escaping.h"
#include "platform/errors.h"

namespace vsk::cli {

// Copied into the row of each command that takes it, so a change here reaches all their help
// texts. The last field is the word list that the bash completion offers; keep it in step with the
// values named in the help text.
const Option kCodePageRow = {
    "--code-page", "N",
    "1250, 1251 or 1252: the code page the language file's texts are put into; by default that of the "
    "language its name names (VSKLANG.HUN 1250, VSKLANG.RUS 1251, any other 1252)",
    "1250 1251 1252"};
// The null value makes it a flag, so no word after it is taken as its value.
const Option kUseChangedRow = {
    "--use-changed", nullptr,
    "put translations to review (made for another text, or marked \";~ fuzzy\") into the forms too; by default "
    "they are held back"};
// The names here are only shown and completed; TakeEncodingOption in arguments.cpp does the
// parsing and has its own list for its messages.
const Option kEncodingRow = {
    "--encoding", "NAME",
    "utf-8, utf-16le, utf-16be, cp1250, cp1251 or cp1252: the language file's encoding, where its bytes "
    "are not to tell it",
    "utf-8 utf-16le utf-16be cp1250 cp1251 cp1252"};

namespace {

// Shared by the rows whose two streams may both be text; tobinary words its own, as its OUT has a
// further condition.
const char* const kStreamsNote =
    "IN or OUT may be - for standard input or output. IN and OUT may not be one file.";

}  // namespace

// Fields go by position: name, usage, summary, function, hidden, options, notes. A row with notes
// must therefore give its options too, if only as {}, as totext does. The operands in the usage
// are separated by single spaces and written in a fixed style, because the bash completion reads
// their kinds from words such as FOLDER and endings such as ".dfm".
const std::vector<Command>& Commands() {
    // Each subcommand adds its row here, with every option it takes (Main
    // refuses any other); its code lives in cmd_<name>.cpp. The usage names
    // the operands only: the options are put before them from the row.
    static const std::vector<Command> commands = {
        {"run", "LANGUAGE_FILE FOLDER",
         "translate every form file below FOLDER in place (temporary files in FOLDER)", CmdRun, false,
         {kCodePageRow, kEncodingRow, kUseChangedRow},
         "The temporary files are $TEMP.$$$ and $TEMP2.$$$ in FOLDER. A form file is only ever replaced by its "
         "complete new content. Symbolic links and hidden entries are passed over. One run per folder: a second "
         "one is refused. Ctrl-C, SIGTERM, SIGHUP or SIGQUIT lets the form file in hand finish, removes the temporary files "
         "and ends with exit status 128 + the signal (130 after Ctrl-C)."},
        {"check", "LANGUAGE_FILE FOLDER",
         "what run would translate, miss and stop on, changing nothing (exit 1: it would stop)", CmdCheck, false,
         {{"--json", nullptr, "the report as one JSON document"},
          {"--fail-on", "KIND[,KIND...]",
           "exit status 1 also when a finding of such a kind is made (overflow, crowded, accelerator, ...: "
           "a wrong name lists them all), and for overflow or crowded when the texts' widths cannot be measured "
           "(their fonts missing)",
           "finding-kinds"},
          {"--language", "NAME", "the language the translations are spelt in (de_DE, GER, ...); by default the "
           "one the language file's name names"},
          {"--words", "FILE", "more words the spelling takes as they are, one a line", "file"},
          {"--memory", "FILE", "a translation memory (TMX, PO or language file) whose differing translations are "
           "inconsistent findings; may be given more than once", "file"},
          kCodePageRow, kEncodingRow, kUseChangedRow},
         "--fail-on spelling fails also where no dictionary is found."},
        {"template", "FOLDER",
         "write a language file with every text that run looks up in FOLDER's forms", CmdTemplate, false,
         {{"--from", "OLD_LANGUAGE_FILE", "every key OLD_LANGUAGE_FILE answers gets its value", "file"},
          {"--pseudo", nullptr,
           "each value a pseudo-translation of the form's text, longer as translations grow (short texts the "
           "most) and accented, to preview"},
          {"--code-page", "N",
           "1250, 1251 or 1252: the code page of the forms' texts and the old file's; by default that of "
           "the language the old file's name names, else 1252",
           "1250 1251 1252"},
          {"--encoding", "NAME",
           "the template's encoding (utf-8, utf-16le, utf-16be, cp1250, cp1251, cp1252); by default UTF-8 "
           "with a byte-order mark",
           "utf-8 utf-16le utf-16be cp1250 cp1251 cp1252"},
          {"--from-encoding", "NAME", "the old language file's encoding, where its bytes are not to tell it",
           "utf-8 utf-16le utf-16be cp1250 cp1251 cp1252"},
          {"--memory", "FILE", "a translation memory (TMX, PO or language file) whose translations the template "
           "offers; may be given more than once", "file"}}},
        {"export", "LANGUAGE_FILE FOLDER OUT",
         "write the translation of FOLDER's forms as PO, XLIFF 1.2 or a TMX memory for the translators' own tools",
         CmdExport, false,
         {{"--format", "FORMAT", "po, xliff or tmx (required)", "po xliff tmx", true}, kCodePageRow, kEncodingRow},
         "OUT may be - for standard output. Every entry that template offers, with the language file's translation "
         "and state (translated, fuzzy: to review, untranslated, obsolete)."},
        {"import", "FILE FOLDER OUT_LANGUAGE_FILE",
         "write the language file from a PO or XLIFF file (told by its content) for FOLDER's forms", CmdImport, false,
         {{"--code-page", "N", "the code page of the forms' texts; by default that of the language "
           "OUT_LANGUAGE_FILE's name names", "1250 1251 1252"},
          {"--encoding", "NAME", "the language file's encoding (UTF-8 with a byte-order mark unless named)",
           "utf-8 utf-16le utf-16be cp1250 cp1251 cp1252"}},
         "Entries no form can use are reported one by one (exit 1)."},
        {"preview", "LANGUAGE_FILE FOLDER OUT_FOLDER",
         "draw every form below FOLDER original and translated as a web site in OUT_FOLDER, too-wide texts marked",
         CmdPreview, false, {kCodePageRow, kEncodingRow, kUseChangedRow}},
        {"edit", "LANGUAGE_FILE FOLDER",
         "translate in the window: a local web editor (127.0.0.1 only) that draws each form as preview does and "
         "measures each text as you type it; saves the language file in place, every other line as it was",
         CmdEdit, false,
         {{"--port", "N", "the port on 127.0.0.1 to serve on; by default a free one"},
          {"--no-browser", nullptr, "only print the address (with its access token); open no browser"},
          kCodePageRow, kEncodingRow},
         "Prints its address (http://127.0.0.1:PORT/?token=...) as the first line and opens it in the browser. A "
         "missing LANGUAGE_FILE starts from the template of the forms, written on the first save. In the page: "
         "Ctrl+Enter accept, Esc cancel, Tab / Shift+Tab next / previous text, F8 next text to do, Ctrl+S save. "
         "Ctrl-C or SIGTERM ends it; nothing is saved that was not saved in the page."},
        {"totext", "IN.dfm OUT.txt", "write the text form of a binary form file", CmdToText, false, {},
         kStreamsNote},
        {"tobinary", "IN.txt OUT.dfm", "write a binary form file from a form's text form", CmdToBinary, false,
         {{"--into", "ORIGINAL.dfm", "in ORIGINAL's header and with the bytes after its form", "file"}},
         "IN or OUT may be - for standard input or output (OUT not a terminal: a form file is binary). "
         "IN and OUT may not be one file."},
        {"translate-text", "LANGUAGE_FILE IN OUT", "write the translated text form of IN to OUT",
         CmdTranslateText, false, {kCodePageRow, kEncodingRow, kUseChangedRow}, kStreamsNote},
        // Compares this system's text widths with another's (scripts/compare_measure_wine.sh).
        {"measure-text", "TABLE", "print the width of each text of TABLE in pixels", CmdMeasureText, true},
        // The manual page and the bash completion, made from this table at build time (packaging/).
        {"print-manual", "TEMPLATE", "the manual page: TEMPLATE with its commands from this table", CmdPrintManual,
         true},
        {"print-completion", "", "the bash completion of these commands", CmdPrintCompletion, true},
    };
    // The list is built on the first call and is const from then on, so references to its rows
    // stay valid until the program ends.
    return commands;
}

// For names written in the code, such as a command looking up its own row for UsageError. Hidden
// commands are found too.
const Command& FindCommand(const std::string& name) {
    for (const Command& c : Commands())
        if (name == c.name) return c;
    // A name without a row is a mistake in the program and not in the user's input, hence an
    // exception and not a usage error. Thrown inside a running command, it is caught in Main and
    // gives status 1.
    throw std::logic_error("unknown command " + name);
}

namespace {

// The caller picks the stream: standard output when help was asked for, standard error when the
// command line was empty.
void PrintHelp(std::ostream& os) {
    os << "usage: vsktrans COMMAND [OPTION...] ARGUMENTS...\n"
          "       vsktrans COMMAND --help   (or: vsktrans help COMMAND)\n"
          "       vsktrans --version\n\ncommands:\n";
    for (const Command& c : Commands())
        if (!c.hidden) os << "  " << c.name << " " << c.usage << "\n" << Wrapped(c.summary, 6);
    os << "\nvsktrans COMMAND --help lists the command's options. Exit status: 0 success, 1 the work failed,\n"
          "2 a usage error, 128 + the signal when a run is stopped (130 after Ctrl-C).\n";
}

// The candidates for "did you mean"; hidden commands are left out so that no suggestion reveals
// one.
std::vector<std::string> CommandNames() {
    std::vector<std::string> names;
    for (const Command& c : Commands())
        if (!c.hidden) names.push_back(c.name);
    return names;
}

// What the output stream's failure makes of a command's exit status.
int Flushed(Streams io, const std::string& who, int status) {
    // A result that did not reach standard output (a full disk, a closed
    // pipe) is no success.
    io.out.flush();
    if (!io.out) {
        io.err << who << ": writing to standard output failed\n";
        // Only success is changed: a usage error stays 2 and a run stopped by Ctrl-C stays 130,
        // since those say more than a plain 1.
        if (status == kSuccess) status = kFailure;
    }
    return status;
}

}  // namespace

int UsageError(const Command& command, Streams io, const std::string& problem) {
    // The problem can quote what the user typed, so it is escaped before it reaches the terminal.
    // The usage line is made from the table and needs none.
    io.err << "vsktrans " << command.name << ": " << engine::EscapeName(problem) << "\n"
           << "usage: vsktrans " << UsageLine(command) << "\n";
    // Returned so that a caller can report and leave in one statement.
    return kUsage;
}

int Main(const std::vector<std::string>& args, Streams io) {
    // Must come first, as everything below reads args[0].
    if (args.empty()) {
        PrintHelp(io.err);
        return kUsage;
    }
    // "help COMMAND" as git takes it: that command's help.
    if (args[0] == "help" && args.size() == 2)
        for (const Command& c : Commands())
            if (args[1] == c.name) {
                // The loop does not look at `hidden`, so a hidden command's help can be had by
                // naming it.
                PrintCommandHelp(c, io.out);
                return Flushed(io, std::string("vsktrans ") + c.name, kSuccess);
            }
    // Has to stand before the general help test, which also accepts the word "help"; that test
    // then sees it only when it stands alone.
    if (args[0] == "help" && args.size() >= 2) {
        io.err << "vsktrans help: no command '" << engine::EscapeName(args[1]) << "'"
               << engine::EscapeName(DidYouMean(args[1], CommandNames())) << "\n"
               << "Try 'vsktrans --help' for the list of commands.\n";
        return kUsage;
    }
    const bool help = args[0] == "--help" || args[0] == "-h" || args[0] == "/?" || args[0] == "help";
    // Words after --help or --version are ignored.
    if (help || args[0] == "--version") {
        if (help)
            PrintHelp(io.out);
        else
            PrintVersion(io.out);
        return Flushed(io, "vsktrans", kSuccess);
    }
    // Hidden commands run like the others; being hidden only keeps them out of lists and
    // suggestions.
    for (const Command& c : Commands()) {
        if (args[0] != c.name) continue;
        // Drops the command's name, so that a command sees only its own arguments.
        const std::vector<std::string> given(args.begin() + 1, args.end());
        // Asked before the arguments are checked, so "vsktrans check --help" is answered although
        // its operands are missing.
        if (AsksForHelp(given)) {
            PrintCommandHelp(c, io.out);
            return Flushed(io, std::string("vsktrans ") + c.name, kSuccess);
        }
        std::vector<std::string> rest;
        std::string problem;
        // The command gets `rest` and not the words as typed. When the check fails, the command
        // never starts, so a mistyped option cannot leave work half done.
        if (!NormalizeArguments(c, given, rest, problem)) return UsageError(c, io, problem);
        // Needs no starting value: the call and both handlers each set it, and anything else
        // thrown leaves Main altogether.
        int status;
        // Handlers are tried in order, so Exception stands first to be shown through
        // CommandLineReportText and not merely by its what().
        try {
            status = c.run(rest, io);
        } catch (const Exception& e) {
            // The message as the utility's own error report shows it.
            io.err << engine::EscapeName(CommandLineReportText(e)) << "\n";
            status = kFailure;
        } catch (const std::exception& e) {
            // This text has no report form of its own, so the command's name is put before it.
            io.err << "vsktrans " << c.name << ": " << engine::EscapeName(e.what()) << "\n";
            status = kFailure;
        }
        // Failed commands pass through here too, since they may have written part of their result;
        // the failed write is then reported as well, and the status stays as it was.
        return Flushed(io, std::string("vsktrans ") + c.name, status);
    }
    // Reached when no row has this name. Both the word and the suggestion are escaped, and
    // standard output stays empty, so a script reading it gets no stray text.
    io.err << "vsktrans: unknown command '" << engine::EscapeName(args[0]) << "'"
           << engine::EscapeName(DidYouMean(args[0], CommandNames())) << "\n"
           << "Try 'vsktrans --help' for the list of commands.\n";
    return kUsage;
}

}  // namespace vsk::cli
