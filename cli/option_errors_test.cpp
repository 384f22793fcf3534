// A mistyped command line, as a user makes it: each command refuses an
// unknown option the same way and names the one most likely meant, "--" ends
// the options, a misspelt command gets "did you mean", --fail-on lists the
// kinds it knows, and "/?" is help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command_line.h"
#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

// Each case is a whole command line with the whole text expected on standard error, the usage line
// included. Adding an option to a command, or renaming one, therefore changes the strings here as
// well.
TEST(OptionErrors, AnUnknownOptionIsNamedWithTheOneMeantForEveryCommand) {
    test::TempTree tree;
    tree.Write("VSKLANG.GER", "[Form1]\r\n");
    tree.Write("a.dfm", "");
    // The language file, the folder and the form file exist, so the fault in each case lies in how
    // the command line is written and not in a path that leads nowhere.
    const std::string lang = tree.Path("VSKLANG.GER"), folder = tree.Root(), file = tree.Path("a.dfm");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"run", "--codepage", "1250", lang, folder},
         "vsktrans run: unknown option --codepage (did you mean --code-page?)\n"
         "usage: vsktrans run [--code-page N] [--encoding NAME] [--use-changed] LANGUAGE_FILE FOLDER\n"},
        {{"check", lang, folder, "--jsn"},
         "vsktrans check: unknown option --jsn (did you mean --json?)\n"
         "usage: vsktrans check [--json] [--fail-on KIND[,KIND...]] [--language NAME] [--words FILE] [--memory FILE] "
         "[--code-page N] [--encoding NAME] [--use-changed] LANGUAGE_FILE FOLDER\n"},
        {{"template", "--psuedo", folder},
         "vsktrans template: unknown option --psuedo (did you mean --pseudo?)\n"
         "usage: vsktrans template [--from OLD_LANGUAGE_FILE] [--pseudo] [--code-page N] [--encoding NAME] "
         "[--from-encoding NAME] [--memory FILE] FOLDER\n"},
        {{"preview", "--fail-on=overflow", lang, folder, tree.Path("out")},
         "vsktrans preview: unknown option --fail-on\n"
         "usage: vsktrans preview [--code-page N] [--encoding NAME] [--use-changed] LANGUAGE_FILE FOLDER OUT_FOLDER\n"},
        {{"totext", "--foo", file, tree.Path("a.txt")},
         "vsktrans totext: unknown option --foo (totext takes no options)\nusage: vsktrans totext IN.dfm OUT.txt\n"},
        {{"tobinary", "--int", file, tree.Path("a.txt"), tree.Path("b.dfm")},
         "vsktrans tobinary: unknown option --int (did you mean --into?)\n"
         "usage: vsktrans tobinary [--into ORIGINAL.dfm] IN.txt OUT.dfm\n"},
        {{"translate-text", "--encodng=utf-8", lang, file, tree.Path("b.txt")},
         "vsktrans translate-text: unknown option --encodng (did you mean --encoding?)\n"
         "usage: vsktrans translate-text [--code-page N] [--encoding NAME] [--use-changed] LANGUAGE_FILE IN OUT\n"},
        {{"run", "-x", lang, folder},
         "vsktrans run: unknown option -x\nusage: vsktrans run [--code-page N] [--encoding NAME] [--use-changed] LANGUAGE_FILE FOLDER\n"},
        // An option's value, or its lack, is as plain.
        {{"check", "--json=yes", lang, folder},
         "vsktrans check: --json takes no value\n"
         "usage: vsktrans check [--json] [--fail-on KIND[,KIND...]] [--language NAME] [--words FILE] [--memory FILE] "
         "[--code-page N] [--encoding NAME] [--use-changed] LANGUAGE_FILE FOLDER\n"},
        {{"run", lang, folder, "--code-page"},
         "vsktrans run: --code-page needs N (1250, 1251, 1252)\nusage: vsktrans run [--code-page N] [--encoding NAME] [--use-changed] LANGUAGE_FILE FOLDER\n"},
        // An option the command cannot do without is shown as such.
        {{"export", lang, folder, tree.Path("out.po")},
         "vsktrans export: needs --format po, xliff or tmx\n"
         "usage: vsktrans export --format FORMAT [--code-page N] [--encoding NAME] LANGUAGE_FILE FOLDER OUT\n"},
        // One operand too many, named as coreutils names it (also after --).
        {{"run", lang, folder, "extra"},
         "vsktrans run: extra operand 'extra'\nusage: vsktrans run [--code-page N] [--encoding NAME] [--use-changed] LANGUAGE_FILE FOLDER\n"},
        {{"totext", file, tree.Path("a.txt"), "--", "-b.txt"},
         "vsktrans totext: extra operand './-b.txt'\nusage: vsktrans totext IN.dfm OUT.txt\n"},
        {{"template", folder, folder},
         "vsktrans template: extra operand '" + folder + "'\n"
         "usage: vsktrans template [--from OLD_LANGUAGE_FILE] [--pseudo] [--code-page N] [--encoding NAME] "
         "[--from-encoding NAME] [--memory FILE] FOLDER\n"},
    };
    // Taken before the first case and compared after the last: a refused command may neither
    // create its output (a.txt, out, out.po) nor touch what is there.
    const auto before = test::Snapshot(tree.Root());
    for (const auto& c : cases) {
        // Names the case by its command and first argument, so each case needs at least two
        // arguments.
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Result r = Vsktrans(c.args);
        EXPECT_EQ(r.status, kUsage);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(test::Snapshot(tree.Root()), before);
}

// A guess may come from swapped or missing letters (tmeplate, chek) or from the beginning of a
// longer name (trans for translate-text). A word close to nothing gets no guess, and neither does
// one close to a tool for the tests.
TEST(OptionErrors, AMisspeltCommandGetsTheOneMeantNotTheWholeHelp) {
    const struct {
        const char* given;
        std::string err;
    } cases[] = {
        {"chek", "vsktrans: unknown command 'chek' (did you mean check?)\n"},
        {"tmeplate", "vsktrans: unknown command 'tmeplate' (did you mean template?)\n"},
        {"trans", "vsktrans: unknown command 'trans' (did you mean translate-text?)\n"},
        {"frobnicate", "vsktrans: unknown command 'frobnicate'\n"},
        // The tools for the tests are no one's guess.
        {"measure-txt", "vsktrans: unknown command 'measure-txt'\n"},
    };
    for (const auto& c : cases) {
        // The operands "a" and "b" name nothing real: the command's name is refused before they
        // matter, so no scratch tree is needed.
        const Result r = Vsktrans({c.given, "a", "b"});
        EXPECT_EQ(r.status, kUsage) << c.given;
        // The hint to --help follows in each case, with or without a guess, so the table holds the
        // first line alone.
        EXPECT_EQ(r.err, c.err + "Try 'vsktrans --help' for the list of commands.\n");
    }
}

TEST(OptionErrors, AWrongFindingKindListsTheKinds) {
    test::TempTree tree;
    tree.Write("VSKLANG.GER", "[Form1]\r\n");
    // The first kind in the list is right and the second is not: the message has to name "overflw"
    // alone, which shows that the list is split at the comma and each part looked up.
    const Result r = Vsktrans({"check", "--fail-on", "crowded,overflw", tree.Path("VSKLANG.GER"), tree.Root()});
    EXPECT_EQ(r.status, kUsage);
    // Compares the first line and leaves what follows it unchecked. The kinds are spelt out in
    // order, so a new kind has to be added here too.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "vsktrans check: --fail-on: no finding kind is named \"overflw\" (did you mean overflow?); the kinds: "
              "misspeltSection, misspeltKey, repeatedSection, repeatedKey, oddLine, unreadable, unencodable, "
              "unbalancedQuote, inlineComment, emptyValue, sharedKey, inconsistent, acceleratorConflict, accelerator, "
              "ellipsis, placeholders, blanks, hintParts, lineBreak, spelling, sourceChanged, sameAsForm, overflow, crowded");
}

TEST(OptionErrors, SlashQuestionMarkIsHelpAsOnWindows) {
    const Result all = Vsktrans({"/?"});
    EXPECT_EQ(all.status, kSuccess);
    // Compared with what --help prints and not with a fixed text, so the help can be reworded
    // without a change here.
    EXPECT_EQ(all.out, Vsktrans({"--help"}).out);
    const Result one = Vsktrans({"check", "/?"});
    EXPECT_EQ(one.status, kSuccess);
    EXPECT_EQ(one.out, Vsktrans({"check", "--help"}).out);
    // The 22 characters are the length of "usage: vsktrans check ". This rules out that both
    // spellings agree only because both print nothing, or the general help.
    EXPECT_EQ(one.out.substr(0, 22), "usage: vsktrans check ");
}

TEST(OptionErrors, DoubleDashEndsTheOptions) {
    // What follows is a file, even "--help" or a name that begins with "-".
    std::vector<std::string> normalized;
    std::string problem;
    // The same two variables serve all three calls, so each call has to replace the earlier result
    // and not append to it. An operand after "--" that begins with a dash gets "./" in front,
    // which names the same file but can no longer be read as an option.
    ASSERT_TRUE(NormalizeArguments(FindCommand("totext"), {"--", "-form.dfm", "out.txt"}, normalized, problem));
    EXPECT_EQ(normalized, (std::vector<std::string>{"./-form.dfm", "out.txt"}));
    ASSERT_TRUE(NormalizeArguments(FindCommand("totext"), {"-", "--", "-"}, normalized, problem));
    EXPECT_EQ(normalized, (std::vector<std::string>{"-", "-"})) << "\"-\" stays standard input or output";
    // The joined "--into=orig.dfm" comes out as two arguments and moves ahead of in.txt, although
    // it was given after it. The second "--into" stands after "--" and so stays an operand, in its
    // place behind in.txt.
    ASSERT_TRUE(NormalizeArguments(FindCommand("tobinary"), {"in.txt", "--into=orig.dfm", "--", "--into"}, normalized,
                                   problem));
    EXPECT_EQ(normalized, (std::vector<std::string>{"--into", "orig.dfm", "in.txt", "./--into"}));
    // The same rule through the whole program: "--help" is now the input file, which the working
    // directory must not contain. kFailure tells this from help, which would give kSuccess, and
    // from a refused option, which would give kUsage.
    const Result r = Vsktrans({"totext", "--", "--help", "out.txt"});
    EXPECT_EQ(r.status, kFailure);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("./--help"), std::string::npos) << r.err;
}

#ifndef _WIN32
TEST(OptionErrors, DoubleDashReachesAFileWhoseNameBeginsWithADash) {
    test::TempTree tree;
    tree.Write("-form.dfm", formfile::TextToFormFile("object Form1: TForm1\r\n  Caption = 'Hello'\r\nend\r\n"));
    // The shell changes to the tree first, so that the file can be given by its bare name. With a
    // full path the argument would begin with "/" and the dash would not matter.
    const std::string command = "cd '" + tree.Root() + "' && '" VSKTRANS_PATH "' ";
    // Without "--" the name is read as an unknown option and refused. Its message is expected, so
    // it is kept out of the test's output.
    EXPECT_NE(std::system((command + "totext -form.dfm out.txt 2>/dev/null").c_str()), 0);
    EXPECT_EQ(std::system((command + "totext -- -form.dfm out.txt").c_str()), 0);
    // The text went in as a binary form and has to come back byte for byte, which shows that the
    // file was opened and converted and not merely accepted as a name.
    EXPECT_EQ(tree.Read("out.txt"), "object Form1: TForm1\r\n  Caption = 'Hello'\r\nend\r\n");
}
#endif

}  // namespace
}  // namespace vsk::cli
