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
    {"check", "--language NAME (de_DE, de-DE, GER, ...): the language the translations' spelling is\n"
              "checked in; by default the one the file's name names. --words FILE: the product's own words,\n"
              "one a line, never flagged. --fail-on spelling fails also where no dictionary is found.\n"
              "--memory FILE (TMX, PO or language file; repeatable): texts it translates otherwise are found.\n"},
    {"template", "--from OLD_LANGUAGE_FILE: every key OLD answers gets OLD's value.\n"},
    {"template", "--memory FILE (once per file): TMX, PO or language files whose translations of the same text (and of\n"
                 "texts 75% alike, with the score) are offered as commented suggestions for the keys still\n"
                 "to translate.\n"},
    {"export", "OUT may be - for standard output. Every entry that template offers, with the language file's\n"
               "translation and state (translated, fuzzy: to review, untranslated, obsolete).\n"},
    {"export", kCodePageNote},
    {"import", "--code-page N: the code page of the forms' texts; by default that of the language\n"
               "OUT_LANGUAGE_FILE's name names. --encoding NAME: the language file's (UTF-8 with a\n"
               "byte-order mark unless named). Entries no form can use are reported one by one (exit 1).\n"},
    {"totext", kStreamsNote},
    {"tobinary", "IN or OUT may be - for standard input or output (OUT not a terminal: a form file is\n"
                 "binary). IN and OUT may not be one file.\n"},
    {"edit", "Prints its address (http://127.0.0.1:PORT/?token=...) as the first line and opens it in the\n"
             "browser; --port N: that port, else a free one; --no-browser: the address only. A missing\n"
             "LANGUAGE_FILE starts from the template of the forms, written on the first save. In the page:\n"
             "Ctrl+Enter accept, Esc cancel, Tab / Shift+Tab next / previous text, F8 next text to do,\n"
             "Ctrl+S save. Ctrl-C or SIGTERM ends it; nothing is saved that was not saved in the page.\n"},
    {"edit", kCodePageNote},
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
