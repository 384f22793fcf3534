#pragma once
// The subcommands' entry points, one cmd_<name>.cpp file each.
#include <string>
#include <vector>

#include "cli/cli.h"

namespace vsk::cli {

// vsktrans totext IN.dfm OUT.txt: a binary form file as its text form.
int CmdToText(const std::vector<std::string>& args, Streams io);
// tobinary [--into ORIGINAL] IN.txt OUT.dfm: text form -> binary form file.
int CmdToBinary(const std::vector<std::string>& args, Streams io);
// translate-text LANGUAGE_FILE IN OUT: the translated text form of IN to OUT.
int CmdTranslateText(const std::vector<std::string>& args, Streams io);
// vsktrans run LANGUAGE_FILE FOLDER
int CmdRun(const std::vector<std::string>& args, Streams io);
// vsktrans check [--json] LANGUAGE_FILE FOLDER: a run that changes nothing, and its report
int CmdCheck(const std::vector<std::string>& args, Streams io);
// vsktrans template FOLDER: a language file with every text the run looks up
// vsktrans preview LANGUAGE_FILE FOLDER OUT_FOLDER: the translated windows as a static web site
int CmdPreview(const std::vector<std::string>& args, Streams io);
int CmdTemplate(const std::vector<std::string>& args, Streams io);
// vsktrans edit LANGUAGE_FILE FOLDER: the local web editor
int CmdEdit(const std::vector<std::string>& args, Streams io);
// vsktrans export --format po|xliff|tmx LANGUAGE_FILE FOLDER OUT: the translation for the translators' tools
int CmdExport(const std::vector<std::string>& args, Streams io);
// vsktrans import FILE FOLDER OUT_LANGUAGE_FILE: a PO or XLIFF back into a language file
int CmdImport(const std::vector<std::string>& args, Streams io);
// measure-text TABLE: widths of a table of texts as this system measures them
int CmdMeasureText(const std::vector<std::string>& args, Streams io);
// print-manual TEMPLATE: the manual page (manual_page.h); print-completion: the bash completion
int CmdPrintManual(const std::vector<std::string>& args, Streams io);
int CmdPrintCompletion(const std::vector<std::string>& args, Streams io);

}  // namespace vsk::cli
