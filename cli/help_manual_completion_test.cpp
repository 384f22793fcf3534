// Every option of every command, found where a user looks for it: in
// `vsktrans COMMAND --help`, in the manual page as `man` shows it, and in the
// bash completion as bash offers it. All three are made from the Command
// table, and the table holds every option the program takes: the command line
// is checked against it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command_help.h"
#include "cli/in_process.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

std::vector<Option> OptionsOf(const Command& c) {
    std::vector<Option> all = c.options;
    all.insert(all.end(), CommonOptions().begin(), CommonOptions().end());
    return all;
}

// The name as a word: "--from" is not found in "--from-encoding".
bool HasOptionWord(const std::string& text, const std::string& name) {
    return std::regex_search(text, std::regex("(^|[^-A-Za-z])" + std::regex_replace(name, std::regex("-"), "\\-") +
                                              "($|[^-A-Za-z])"));
}

#ifndef _WIN32
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// What bash offers after `words` (the last one being completed).
std::string Completion(const std::vector<std::string>& words) {
    std::string array, line;
    for (const std::string& w : words) {
        array += " '" + w + "'";
        line += (line.empty() ? "" : " ") + w;
    }
    return Output("bash -c 'source /usr/share/bash-completion/bash_completion; source \"$0\"; COMP_WORDS=(\"$@\"); "
                  "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}; _vsktrans; "
                  "printf \"%s\\n\" \"${COMPREPLY[@]}\"' '" VSK_BASH_COMPLETION "'" +
                  array);
}
#endif

TEST(HelpManualCompletion, EveryOptionIsInTheCommandsHelp) {
    for (const Command& c : Commands()) {
        if (c.hidden) continue;
        const Result help = Vsktrans({c.name, "--help"});
        EXPECT_EQ(help.status, kSuccess);
        for (const Option& o : OptionsOf(c)) {
            const std::string item = std::string("\n  ") + o.name + (o.value ? std::string(" ") + o.value : "") + "\n";
            EXPECT_NE(help.out.find(item), std::string::npos) << c.name << " " << o.name << ":\n" << help.out;
        }
        // And in its usage line, which usage errors print too.
        for (const Option& o : c.options)
            EXPECT_TRUE(HasOptionWord(help.out.substr(0, help.out.find('\n')), o.name)) << c.name << " " << o.name;
    }
}

TEST(HelpManualCompletion, EveryOptionInTheTableIsOneTheCommandTakes) {
    // Each option given alone reaches the command, which complains of the
    // missing operands at most, never of the option.
    test::TempTree tree;
    tree.Write("file", "");
    for (const Command& c : Commands()) {
        if (c.hidden) continue;
        for (const Option& o : c.options) {
            std::vector<std::string> args{c.name, o.name};
            if (o.value) {
                const std::string words = o.completes;
                args.push_back(words == "finding-kinds"                       ? std::string("overflow")
                               : words.empty() || words == "file" || words == "folder" ? tree.Path("file")
                                                                               : words.substr(0, words.find(' ')));
            }
            const Result r = Vsktrans(args);
            EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << c.name << " " << o.name << ": " << r.err;
            EXPECT_EQ(r.err.find(std::string(o.name) + " needs"), std::string::npos) << c.name << ": " << r.err;
        }
    }
}

TEST(HelpManualCompletion, EveryCommandAndOptionIsInTheManualPageAsManShowsIt) {
#ifdef _WIN32
    GTEST_SKIP() << "no manual pages on Windows";
#else
    if (!fs::exists(VSK_MANUAL_PAGE)) GTEST_SKIP() << "the manual page is not built: " << VSK_MANUAL_PAGE;
    if (Output("command -v man").empty()) GTEST_SKIP() << "man is not installed (scripts/test.sh installs man-db)";
    const std::string page = Output("MANWIDTH=200 man -l '" VSK_MANUAL_PAGE "' 2>&1");
    ASSERT_NE(page.find("SYNOPSIS"), std::string::npos) << page;
    const std::string synopsis = page.substr(page.find("SYNOPSIS"), page.find("DESCRIPTION") - page.find("SYNOPSIS"));
    const std::size_t commandsAt = page.find("\nCOMMANDS\n");
    ASSERT_NE(commandsAt, std::string::npos) << page;
    for (const Command& c : Commands()) {
        if (c.hidden) continue;
        // The command's synopsis line, and its paragraph under COMMANDS: from
        // its name to the next heading at the same indentation.
        const std::size_t at = synopsis.find(std::string("vsktrans ") + c.name + " ");
        ASSERT_NE(at, std::string::npos) << c.name << "\n" << synopsis;
        const std::string line = synopsis.substr(at, synopsis.find("\n       vsktrans", at + 1) - at);
        std::smatch m;
        const std::string rest = page.substr(commandsAt);
        ASSERT_TRUE(std::regex_search(rest, m, std::regex(std::string("\n       ") + c.name + "( |\n)"))) << c.name;
        const std::string paragraph = rest.substr(m.position(0) + 1);
        const std::string after = paragraph.substr(1);
        const std::string own =
            paragraph.substr(0, std::regex_search(after, m, std::regex("\n {7}[^ ]")) ? m.position(0) + 1 : paragraph.size());
        for (const Option& o : c.options) {
            EXPECT_TRUE(HasOptionWord(line, o.name)) << c.name << " " << o.name << " in the synopsis:\n" << line;
            EXPECT_TRUE(HasOptionWord(own, o.name)) << c.name << " " << o.name << " under COMMANDS:\n" << own;
        }
    }
    const std::string options = page.substr(page.find("\nOPTIONS\n"));
    for (const Option& o : CommonOptions()) EXPECT_TRUE(HasOptionWord(options, o.name)) << o.name;
    EXPECT_TRUE(HasOptionWord(options, "--version"));
    EXPECT_NE(page.find("130"), std::string::npos) << "the exit status after Ctrl-C";
#endif
}

TEST(HelpManualCompletion, BashCompletesEveryCommandOptionAndValue) {
#ifdef _WIN32
    GTEST_SKIP() << "no bash completion on Windows";
#else
    if (!fs::exists("/usr/share/bash-completion/bash_completion"))
        GTEST_SKIP() << "bash-completion is not installed (scripts/test.sh installs it)";
    if (!fs::exists(VSK_BASH_COMPLETION)) GTEST_SKIP() << "the completion is not built: " << VSK_BASH_COMPLETION;
    EXPECT_EQ(Output("bash -c 'source /usr/share/bash-completion/bash_completion; source \"" VSK_BASH_COMPLETION
                     "\"; complete -p vsktrans'"),
              "complete -F _vsktrans vsktrans\n");
    const std::string commands = Completion({"vsktrans", ""});
    for (const Command& c : Commands()) {
        if (c.hidden) {
            EXPECT_EQ(commands.find(std::string(c.name) + "\n"), std::string::npos) << c.name;
            continue;
        }
        EXPECT_NE(commands.find(std::string(c.name) + "\n"), std::string::npos) << c.name << ":\n" << commands;
        const std::string offered = "\n" + Completion({"vsktrans", c.name, "-"});
        for (const Option& o : OptionsOf(c))
            EXPECT_NE(offered.find("\n" + std::string(o.name) + "\n"), std::string::npos) << c.name << ":" << offered;
    }
    // Values: the words an option takes, and the finding kinds after a comma.
    EXPECT_EQ(Completion({"vsktrans", "run", "--code-page", ""}), "1250\n1251\n1252\n");
    EXPECT_EQ(Completion({"vsktrans", "template", "--encoding", "utf-16"}), "utf-16le\nutf-16be\n");
    EXPECT_EQ(Completion({"vsktrans", "check", "--fail-on", "overflow,cr"}), "overflow,crowded\n");
    // help COMMAND, as git takes it.
    EXPECT_EQ(Completion({"vsktrans", "he"}), "help\n");
    EXPECT_EQ(Completion({"vsktrans", "help", "ch"}), "check\n");
#endif
}

// "vsktrans help COMMAND" is that command's help, as "git help" is.
TEST(HelpManualCompletion, HelpCommandIsThatCommandsHelp) {
    for (const Command& c : Commands()) {
        if (c.hidden) continue;
        const Result help = Vsktrans({"help", c.name});
        EXPECT_EQ(help.status, kSuccess) << c.name;
        EXPECT_EQ(help.out, Vsktrans({c.name, "--help"}).out) << c.name;
    }
    const Result wrong = Vsktrans({"help", "chek"});
    EXPECT_EQ(wrong.status, kUsage);
    EXPECT_EQ(wrong.err, "vsktrans help: no command 'chek' (did you mean check?)\nTry 'vsktrans --help' for the list of commands.\n");
}

}  // namespace
}  // namespace vsk::cli
