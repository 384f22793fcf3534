// `vsktrans print-completion`: the bash completion of the commands and
// options of the Command table, installed by packaging/ as
// bash-completion/completions/vsktrans.
#include <ostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "review/translation_report.h"

namespace vsk::cli {
namespace {

// What an operand of the usage line is: a folder, a form file, any file.
std::string OperandKinds(const std::string& usage) {
    // Gives one word for each operand, in order, since the script uses the operand's number as an
    // index into them. "LANGUAGE_FILE FOLDER" becomes "file folder", "IN.dfm OUT.txt" becomes "dfm
    // file", and an empty usage gives an empty string.
    std::string kinds;
    std::size_t at = 0;
    while (at < usage.size()) {
        std::size_t end = usage.find(' ', at);
        if (end == std::string::npos) end = usage.size();
        const std::string operand = usage.substr(at, end - at);
        kinds += kinds.empty() ? "" : " ";
        // Searches anywhere in the word, so OUT_FOLDER counts as a folder too.
        if (operand.find("FOLDER") != std::string::npos)
            kinds += "folder";
        else if (operand.ends_with(".dfm"))
            kinds += "dfm";
        else
            kinds += "file";
        // After the last operand this is one past the end, which stops the loop.
        at = end + 1;
    }
    return kinds;
}

std::string FindingKinds() {
    std::string names;
    // Counts through the enum by number, so its values must run from 0 to kFindingKinds - 1
    // without a gap.
    for (int k = 0; k < engine::kFindingKinds; ++k)
        names += (k ? " " : "") + std::string(engine::FindingKindName(static_cast<engine::FindingKind>(k)));
    return names;
}

// The bash that completes an option's value.
std::string ValueCompletion(const Option& o) {
    // Copied into a string so that the comparisons below are by content and not by pointer.
    const std::string completes = o.completes;
    if (completes == "file") return "_filedir";
    if (completes == "folder") return "_filedir -d";
    const std::string words = completes == "finding-kinds" ? FindingKinds() : completes;
    // For "overflow,cro" the script keeps "overflow," in `done`, matches "cro" against the kinds
    // and puts the kept part back in front, offering "overflow,crowded". Without that prefix the
    // completion would replace the kinds already typed.
    if (completes == "finding-kinds")
        // A list: the kind after the last comma.
        return "local IFS=$' \\t\\n'; local done=${cur%\"${cur##*,}\"}; "
               "COMPREPLY=($(compgen -P \"$done\" -W \"" + words + "\" -- \"${cur##*,}\"))";
    return "COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\"))";
}

}  // namespace

int CmdPrintCompletion(const std::vector<std::string>& args, Streams io) {
    if (!args.empty()) return UsageError(FindCommand("print-completion"), io, "takes no arguments");
    std::string names;
    for (const Command& c : Commands())
        if (!c.hidden) names += std::string(c.name) + " ";
    std::ostream& os = io.out;
    os << "# bash completion for vsktrans (Vesko Translator), made by `vsktrans print-completion`\n"
          "# from the program's table of commands and options\n\n"
          "_vsktrans() {\n"
          "    local cur prev words cword\n"
          "    _init_completion || return\n\n"
          "    if [[ $cword -eq 1 ]]; then\n"
          "        COMPREPLY=($(compgen -W \""
       << names
       << "help --help -h --version\" -- \"$cur\"))\n"
          "        return\n"
          "    fi\n"
          "    # help COMMAND, as git takes it.\n"
          "    if [[ ${words[1]} == help ]]; then\n"
          "        [[ $cword -eq 2 ]] && COMPREPLY=($(compgen -W \""
       << names
       << "\" -- \"$cur\"))\n"
          "        return\n"
          "    fi\n\n"
          "    # Each command's options, those of them that take a value, and what its operands are.\n"
          "    local command=${words[1]} options valued operands\n"
          "    case $command in\n";
    // First table of the script: one case branch a command, setting the three variables that the
    // later parts read.
    for (const Command& c : Commands()) {
        if (c.hidden) continue;
        std::string options, valued;
        for (const Option& o : c.options) {
            options += std::string(o.name) + " ";
            // A null value marks a flag; listing one here would make the script skip the operand
            // after it.
            if (o.value) valued += std::string(o.name) + " ";
        }
        os << "        " << c.name << ") options=\"" << options << "\"; valued=\"" << valued << "\"; operands=\""
           << OperandKinds(c.usage) << "\" ;;\n";
    }
    os << "        *) return ;;\n"
          "    esac\n\n"
          "    case \"$command $prev\" in\n";
    // Second table, matched on the command and the word before the cursor, such as "check
    // --words". Its branches return, so a value is never completed as an operand.
    for (const Command& c : Commands()) {
        if (c.hidden) continue;
        for (const Option& o : c.options)
            if (o.value) os << "        \"" << c.name << " " << o.name << "\") " << ValueCompletion(o) << "; return ;;\n";
    }
    // What is left is an option or an operand. For "vsktrans check --words w.txt VSKLANG.TST" and
    // then the cursor, the loop skips --words with its value and counts VSKLANG.TST, so n is 1 and
    // kinds[1], "folder", is completed. A lone "-" counts as an operand, as it can stand for a
    // standard stream.
    os << "    esac\n\n"
          "    if [[ $cur == -* ]]; then\n"
          "        COMPREPLY=($(compgen -W \"$options--help --\" -- \"$cur\"))\n"
          "        return\n"
          "    fi\n\n"
          "    # Which operand is next: the words so far without the options and their values.\n"
          "    local i n=0\n"
          "    for ((i = 2; i < cword; i++)); do\n"
          "        if [[ \" $valued \" == *\" ${words[i]} \"* ]]; then\n"
          "            ((i++))\n"
          "        elif [[ ${words[i]} != -?* ]]; then\n"
          "            ((n++))\n"
          "        fi\n"
          "    done\n"
          "    local kinds=($operands)\n"
          "    case ${kinds[n]} in\n"
          "        folder) _filedir -d ;;\n"
          "        dfm) _filedir '@(dfm|DFM)' ;;\n"
          "        file) _filedir ;;\n"
          "    esac\n"
          "} &&\n"
          "    complete -F _vsktrans vsktrans\n";
    return kSuccess;
}

}  // namespace vsk::cli
