#include "cli/command_help.h"

#include <cstring>
#include <ostream>

#include "cli/version.h"

namespace vsk::cli {
namespace {

struct Notes {
    const char* command;
    const char* text;
};

const char* const kCodePageNote =
    "--code-page N (1250, 1251, 1252): the code page the language file's texts are put into;\n"
    "by default that of the language its name names (VSKLANG.HUN 1250, VSKLANG.RUS 1251,\n"
    "any other 1252).\n";

const char* const kUseChangedNote =
    "--use-changed: put translations to review into the forms too (a translation made for another\n"
    "text than the form's now, or marked \";~ fuzzy\"); by default they are held back and named.\n";

const char* const kStreamsNote =
    "IN or OUT may be - for standard input or output. IN and OUT may not be one file.\n";

// What a command's usage line and summary leave out, in the order shown. A
// command without a row here has its usage and summary as its help.
const Notes kNotes[] = {
    {"run", kCodePageNote},
    {"run", kUseChangedNote},
    {"check", "--json: the report as one JSON document.\n"},
    {"check", kCodePageNote},
    {"check", kUseChangedNote},
    {"preview", kUseChangedNote},
    {"template", "--from OLD_LANGUAGE_FILE: every key OLD answers gets OLD's value.\n"},
    {"totext", kStreamsNote},
    {"tobinary", "IN or OUT may be - for standard input or output (OUT not a terminal: a form file is\n"
                 "binary). IN and OUT may not be one file.\n"},
    {"translate-text", kStreamsNote},
    {"translate-text", kCodePageNote},
    {"translate-text", kUseChangedNote},
};

}  // namespace

bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

void PrintCommandHelp(const Command& command, std::ostream& os) {
    os << "usage: vsktrans " << command.name << " " << command.usage << "\n\n" << command.summary << "\n";
    bool first = true;
    for (const Notes& n : kNotes) {
        if (std::strcmp(n.command, command.name) != 0) continue;
        os << (first ? "\n" : "") << n.text;
        first = false;
    }
}

void PrintVersion(std::ostream& os) {
    os << "vsktrans (Vesko Translator) " << Version() << "\n"
       << "MIT License: see " << LicenceFile() << ".\n";
}

}  // namespace vsk::cli
