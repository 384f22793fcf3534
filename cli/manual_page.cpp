/*
 * Fills a manual template with troff text built from the command table. CmdPrintManual reads the
 * template and prints ManualPage's result, in which two marked lines have given way to the
 * synopsis and to the lists of commands and options. Text from the table goes through TroffText
 * before it enters the page, while the literals here are already troff, so a new literal has to
 * carry its own escapes.
 */
#include "cli/manual_page.h"

#include <ostream>
#include <stdexcept>

#include "cli/cli.h"
#include "cli/command_help.h"
#include "cli/commands.h"
#include "platform/files.h"

namespace vsk::cli {
namespace {

std::string Synopsis() {
    std::string out;
    for (const Command& c : Commands()) {
        if (c.hidden) continue;
        out += ".B vsktrans " + TroffText(c.name) + "\n";
        for (const Option& o : c.options) {
            if (o.required)
                out += ".B " + TroffText(o.name) + "\n" + (o.value ? ".I " + TroffText(o.value) + "\n" : "");
            else if (o.value)
                out += ".RB [ " + TroffText(o.name) + "\n.IR " + TroffText(o.value) + " ]\n";
            else
                out += ".RB [ " + TroffText(o.name) + " ]\n";
        }
        // An empty usage adds no line, but the pointer itself must not be null, unlike an option's
        // value or a command's notes.
        if (*c.usage) out += ".I " + TroffText(c.usage) + "\n";
        out += ".br\n";
    }
    return out + ".B vsktrans\n.I COMMAND\n.B \\-\\-help\n.br\n.B vsktrans \\-\\-version\n";
}

std::string OptionItem(const Option& o) {
    std::string out = ".TP\n";
    // The quotes keep the space after the name inside the bold argument, since .BI joins its
    // arguments without one.
    if (o.value)
        out += ".BI \"" + TroffText(o.name) + " \" " + TroffText(o.value) + "\n";
    else
        out += ".B " + TroffText(o.name) + "\n";
    return out + TroffText(o.help) + ".\n";
}

std::string CommandsAndOptions() {
    std::string out = ".SH COMMANDS\n";
    for (const Command& c : Commands()) {
        if (c.hidden) continue;
        out += ".TP\n.B " + TroffText(c.name) + "\n" + TroffText(c.summary) + ".\n";
        if (c.notes) out += TroffText(c.notes) + "\n";
        if (!c.options.empty()) {
            out += ".RS\n";
            for (const Option& o : c.options) out += OptionItem(o);
            out += ".RE\n";
        }
    }
    out += ".SH OPTIONS\nEvery command takes:\n";
    for (const Option& o : CommonOptions()) out += OptionItem(o);
    out += ".TP\n.B \\-\\-version\nThe version of the program (alone, without a command).\n";
    return out;
}

// The line end goes with the mark, so `by` must bring its own. A mark on a last line that has no
// line end is not found, and throws.
void ReplaceLine(std::string& text, const std::string& mark, const std::string& by) {
    const std::size_t at = text.find(mark + "\n");
    if (at == std::string::npos) throw std::runtime_error("the manual's template has no line " + mark);
    text.replace(at, mark.size() + 1, by);
}

}  // namespace

std::string TroffText(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        // Set after the test above, so that it tells the next character whether it opens a line:
        // ".a\n-b" becomes "\&.a\n\-b".
        lineStart = c == '\n';
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

std::string ManualPage(const std::string& manualTemplate) {
    std::string page = manualTemplate;
    ReplaceLine(page, kSynopsisMark, Synopsis());
    ReplaceLine(page, kCommandsMark, CommandsAndOptions());
    return page;
}

int CmdPrintManual(const std::vector<std::string>& args, Streams io) {
    if (args.size() != 1) return UsageError(FindCommand("print-manual"), io, "needs the manual's template");
    io.out << ManualPage(platform::ReadWholeFile(args[0]));
    return kSuccess;
}

}  // namespace vsk::cli
