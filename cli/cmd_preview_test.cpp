/*
 * Exercises the check and preview commands in process, over a small folder of forms and a language
 * file that the PreviewTree fixture lays out. Vsktrans takes the arguments and hands back the exit
 * status, standard output and standard error, which the tests compare with literal fragments. For
 * preview they also read the written site back: the index, the pages below forms, the script and
 * the fonts. Contents takes a picture of the form folder before and after a command, to show that
 * it was only read. Some tests first write further language files or stray output files into the
 * tree.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "cli/cli.h"
#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/files.h"
#include "cli/preview_test_tree.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

// Maps the path of everything below root, folders included, to its mode, modification time and
// bytes, so that two equal maps mean nothing was added, removed, rewritten or touched. The root
// itself is not an entry. Times compare in whole seconds.
std::map<std::string, std::string> Contents(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st{};
        ::stat(e.path().string().c_str(), &st);
        // A regular file of mode 0644 holding "abc" gives "33188:1700000000:abc" if that was its
        // time; a folder's entry ends at the second colon.
        entries[e.path().string()] = std::to_string(st.st_mode) + ":" + std::to_string(st.st_mtime) + ":" +
                                     (e.is_regular_file() ? platform::ReadWholeFile(e.path().string()) : "");
    }
    return entries;
}



TEST_F(PreviewTree, CheckReportsTooWideTextsWithKeyLineAndPixels) {
    Result json = Vsktrans({"check", "--json", tree.Path("VSKLANG.GER"), tree.Path("inst")});
    EXPECT_EQ(json.status, kSuccess) << "findings change the exit status only when asked: " << json.err;
    // The fragment stops before the measured width, which is left open; only the width the control
    // gives, 71 px, is pinned, by the separate search that follows.
    EXPECT_NE(json.out.find("{\"kind\": \"overflow\", \"key\": \"TooWide.Caption\", \"line\": 3, \"reason\": \"needs "),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("px, the button gives 71 px\"}"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{\"kind\": \"overflow\", \"key\": \"Choice.Item3\", \"line\": 6, \"reason\": \"needs "),
              std::string::npos);
    // An item of a radio group is measured against its column, not against the whole group, hence
    // the other wording.
    EXPECT_NE(json.out.find("px, the radio group gives 71 px per column\"}"), std::string::npos) << json.out;
    // The fragments reach up to "line" so that they match a finding's key followed by its line, in
    // the shape searched for above.
    for (const char* fits : {"\"Fits.Caption\", \"line\"", "\"Inner.Caption\", \"line\"", "\"Go.Caption\", \"line\""})
        EXPECT_EQ(json.out.find(fits), std::string::npos) << fits;

    // The text report puts the findings of one kind under a heading with their number: the 2 are
    // TooWide.Caption and Choice.Item3 from above.
    Result text = Vsktrans({"check", tree.Path("VSKLANG.GER"), tree.Path("inst")});
    EXPECT_NE(text.out.find("  texts too wide for their controls (2):\n    " + tree.Path("inst/sub/DIALOG.DFM") +
                            ", line 3: TooWide.Caption: needs "),
              std::string::npos)
        << text.out;
}

TEST_F(PreviewTree, FailOnEndsWithStatusOneOnlyWhenSuchAFindingExists) {
    // The tree has two overflow findings and none crowded. So "crowded,overflow" fails and its
    // reason names overflow alone, while a single unknown name in a list, as in
    // "overflow,toowide", is a usage error although overflow would have matched.
    const struct {
        std::vector<std::string> options;
        int status;
        std::string why = "";  // the gate's reason on standard error
    } cases[] = {
        {{}, kSuccess},
        {{"--fail-on", "overflow"}, kFailure, "vsktrans check: --fail-on fails on 2 findings: overflow 2\n"},
        {{"--fail-on=overflow"}, kFailure, "vsktrans check: --fail-on fails on 2 findings: overflow 2\n"},
        {{"--fail-on", "crowded"}, kSuccess},
        {{"--fail-on", "crowded,overflow"}, kFailure, "vsktrans check: --fail-on fails on 2 findings: overflow 2\n"},
        {{"--fail-on", "placeholders,blanks"}, kSuccess},
        {{"--fail-on", "sameAsForm"}, kSuccess},
        {{"--fail-on", "overflow,toowide"}, kUsage},
        {{"--fail-on"}, kUsage},
    };
    // The options go between the command and its two paths, so the bare --fail-on of the last case
    // has the language file's path right behind it and must still end as a usage error.
    for (const auto& c : cases) {
        std::vector<std::string> args{"check"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(tree.Path("VSKLANG.GER"));
        args.push_back(tree.Path("inst"));
        Result r = Vsktrans(args);
        EXPECT_EQ(r.status, c.status) << (c.options.empty() ? "" : c.options.back()) << ": " << r.err;
        // Only the end of standard error is compared, which lets other messages come first; a case
        // with an empty reason leaves standard error unchecked here.
        if (!c.why.empty()) {
            EXPECT_TRUE(r.err.ends_with(c.why)) << r.err;
        }
        if (c.status == kUsage) {
            EXPECT_NE(r.err.find("usage: vsktrans check"), std::string::npos);
        }
    }
}

// Counted as English counts: one form file, one page.
TEST_F(PreviewTree, OneFormIsCountedInTheSingular) {
    Result r = Vsktrans({"preview", tree.Path("VSKLANG.GER"), tree.Path("inst/sub"), tree.Path("site")});
    ASSERT_EQ(r.status, kSuccess) << r.err;
    // The counts end at the first colon; what follows is the site's path, which may hold colons of
    // its own.
    EXPECT_EQ(r.out.substr(0, r.out.find(':')), "1 form file, 1 page, 2 texts too wide, 0 crowded");
    EXPECT_NE(platform::ReadWholeFile(tree.Path("site/index.html")).find(": 1 form file, worst first.</p>"),
              std::string::npos);
}

TEST_F(PreviewTree, WritesTheSiteWorstFirstMarkedAndEscapedAndLeavesTheFolderAsItWas) {
    VSK_SKIP_ON_WINDOWS("the pages' paths are compared as POSIX paths");
    // Taken before the command runs, as the comparison below needs the untouched state.
    const auto before = Contents(tree.Path("inst"));
    Result r = Vsktrans({"preview", tree.Path("VSKLANG.GER"), tree.Path("inst"), tree.Path("site")});
    ASSERT_EQ(r.status, kSuccess) << r.err;
    EXPECT_EQ(r.out, "2 form files, 2 pages, 2 texts too wide, 0 crowded: " + tree.Path("site") + "/index.html\n");
    // Modes and times are compared too, so even rewriting a form with the same bytes may show.
    EXPECT_EQ(Contents(tree.Path("inst")), before);

    const std::string index = platform::ReadWholeFile(tree.Path("site/index.html"));
    const std::size_t dialog = index.find("sub/DIALOG.DFM</a>"), plain = index.find("PLAIN.DFM</a>");
    // Both rows must be found before their places are compared: npos is the largest size_t, so a
    // missing PLAIN.DFM would otherwise pass as coming last.
    ASSERT_NE(dialog, std::string::npos) << index;
    ASSERT_NE(plain, std::string::npos) << index;
    // By the bytes of their paths PLAIN.DFM would come before sub/DIALOG.DFM, so this order can
    // only stem from the findings.
    EXPECT_LT(dialog, plain) << "the form with texts too wide comes first";
    EXPECT_NE(index.find("<td class=\"overflow\">2</td>"), std::string::npos);
    EXPECT_NE(index.find("Arial -&gt; Liberation Sans"), std::string::npos) << "which font stood in for which";

    std::string page;
    // The page's file name is matched by a part of it, so the test does not depend on how the rest
    // is formed. Without a match the page stays empty and the assertion below ends the test.
    for (const auto& e : fs::directory_iterator(tree.Path("site/forms")))
        if (e.path().filename().string().find("DIALOG") != std::string::npos) page = platform::ReadWholeFile(e.path().string());
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("data-key=\"TooWide.Caption\" data-verdict=\"overflow\""), std::string::npos);
    EXPECT_NE(page.find("data-key=\"Choice.Item3\" data-verdict=\"overflow\""), std::string::npos);
    // A text that fits gets no data-key at all, unlike the two marked above.
    EXPECT_EQ(page.find("data-key=\"Fits.Caption\""), std::string::npos);
    // Texts are shown as their characters, never as markup.
    EXPECT_NE(page.find("Options &lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    // Holds for the whole page: the preview may not use an img element for its own drawing either,
    // or this check has to change.
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;Name&lt;/b&gt;"), std::string::npos);
    // The bytes C3 84 are a capital A with diaeresis in UTF-8; the escape ends before the n, which
    // is no hexadecimal digit.
    EXPECT_NE(page.find("Abbrechen und alle \xC3\x84nderungen verwerfen"), std::string::npos) << "UTF-8";
    EXPECT_TRUE(fs::exists(tree.Path("site/fonts/LiberationSans-Regular.ttf")));
    // The address is relative to the style sheet, so the site finds its own copy of the font
    // wherever the folder is moved.
    EXPECT_NE(platform::ReadWholeFile(tree.Path("site/fonts.css")).find("url('fonts/LiberationSans-Regular.ttf')"),
              std::string::npos);
}

// The index reads as the text report does, and its filter is an addition:
// hidden until its script, a file beside the index, shows it.
TEST_F(PreviewTree, TheIndexNamesFindingsInWordsAndItsScriptLiesBesideIt) {
    VSK_SKIP_ON_WINDOWS("the pages' paths are compared as POSIX paths");
    // One entry for each expected finding: Go.Caption for the row of the plain form, Fits.Caption
    // and Inner.Caption for the two kinds in the dialog's cell.
    tree.Write("VSKLANG.SAM", "[Plain]\r\nGo.Caption=Go\r\n[Dialog]\r\nFits.Caption=OK\r\nInner.Caption=Merken...\r\n");
    Result r = Vsktrans({"preview", tree.Path("VSKLANG.SAM"), tree.Path("inst"), tree.Path("site")});
    ASSERT_EQ(r.status, kSuccess) << r.err;
    const std::string index = platform::ReadWholeFile(tree.Path("site/index.html"));
    EXPECT_NE(index.find("<td>same as the form: 1</td>"), std::string::npos) << index;
    EXPECT_NE(index.find("<td>ellipses added or lost: 1<br>same as the form: 1</td>"), std::string::npos)
        << "one kind a line, in the text report's order: " << index;
    // These are the kinds' short names, as --fail-on takes sameAsForm; a reader of the index
    // should meet only the words.
    for (const char* name : {"sameAsForm", "misspeltKey"}) EXPECT_EQ(index.find(name), std::string::npos) << name;
    // One script, named by its file: nothing inline, no handler in an attribute.
    EXPECT_NE(index.find("<script src=\"index.js\" defer></script>"), std::string::npos);
    // The first and the last occurrence being the same place means there is exactly one script
    // element.
    EXPECT_EQ(index.find("<script"), index.rfind("<script"));
    // This catches any attribute such as onclick, but also plain prose: a word beginning with "on"
    // after a space anywhere in the index fails the test.
    EXPECT_EQ(index.find(" on"), std::string::npos);
    EXPECT_NE(index.find("<p id=\"filter-row\" hidden>"), std::string::npos);
    const std::string script = platform::ReadWholeFile(tree.Path("site/index.js"));
    EXPECT_NE(script.find("getElementById('filter')"), std::string::npos);
}

// An output folder that holds other files: the preview writes only its own,
// leaves the rest, and says what it left.
TEST_F(PreviewTree, OtherFilesInTheOutputFolderStayAndAreNamed) {
    VSK_SKIP_ON_WINDOWS("the names are compared as POSIX paths");
    // Three places for a stray file: beside the index, among the form pages, and in a folder the
    // preview does not use.
    tree.Write("site/notes.txt", "mine");
    tree.Write("site/forms/keep.html", "mine too");
    tree.Write("site/photos/a.jpg", "jpg");
    Result r = Vsktrans({"preview", tree.Path("VSKLANG.GER"), tree.Path("inst"), tree.Path("site")});
    ASSERT_EQ(r.status, kSuccess) << r.err;
    // The names come in sorted order. The folder forms is looked into, as the preview writes there
    // itself, while photos counts as one entry and its content is not listed.
    EXPECT_EQ(r.err, "vsktrans preview: " + tree.Path("site") +
                         " holds 3 entries that the preview did not write, left as they are: "
                         "forms/keep.html, notes.txt, photos\n");
    EXPECT_EQ(platform::ReadWholeFile(tree.Path("site/notes.txt")), "mine");
    EXPECT_EQ(platform::ReadWholeFile(tree.Path("site/forms/keep.html")), "mine too");
    EXPECT_TRUE(fs::exists(tree.Path("site/photos/a.jpg")));
    // A site of its own alone: nothing to say, also when made again.
    Result again = Vsktrans({"preview", tree.Path("VSKLANG.GER"), tree.Path("inst"), tree.Path("fresh")});
    ASSERT_EQ(again.status, kSuccess) << again.err;
    EXPECT_EQ(again.err, "");
    // The second run finds the pages of the first and must know them as its own, or it would
    // report them as left over.
    again = Vsktrans({"preview", tree.Path("VSKLANG.GER"), tree.Path("inst"), tree.Path("fresh")});
    EXPECT_EQ(again.err, "");
}

TEST_F(PreviewTree, TextsAreDrawnInTheLanguagesCodePage) {
    VSK_SKIP_ON_WINDOWS("the pages' paths are compared as POSIX paths");
    // 0xF5: o with double acute in Windows-1250, a Cyrillic kha in 1251.
    const struct {
        // Without an option the file's extension decides: HUN gives U+0151, bytes C5 91, and GER
        // gives U+00F5, bytes C3 B5. With --code-page 1251 the same HUN file gives U+0445, bytes
        // D1 85, so the option outranks the name.
        const char* languageFile;
        std::vector<std::string> options;
        const char* utf8;
    } cases[] = {
        {"VSKLANG.HUN", {}, "L\xC5\x91s"},
        {"VSKLANG.HUN", {"--code-page", "1251"}, "L\xD1\x85s"},
        {"VSKLANG.GER", {}, "L\xC3\xB5s"},
    };
    for (const auto& c : cases) {
        tree.Write(c.languageFile, "[Plain]\r\nGo.Caption=L\xF5s\r\n");
        // Clears the last case's site, so that the page read below is from this run.
        fs::remove_all(tree.Path("site"));
        std::vector<std::string> args{"preview"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {tree.Path(c.languageFile), tree.Path("inst"), tree.Path("site")});
        Result r = Vsktrans(args);
        ASSERT_EQ(r.status, kSuccess) << r.err;
        std::string page;
        for (const auto& e : fs::directory_iterator(tree.Path("site/forms")))
            if (e.path().filename().string().find("PLAIN") != std::string::npos)
                page = platform::ReadWholeFile(e.path().string());
        // The surrounding span tags make this the whole text, not a part of a longer one.
        EXPECT_NE(page.find(std::string("<span>") + c.utf8 + "</span>"), std::string::npos) << c.languageFile;
    }
}

TEST_F(PreviewTree, RefusesAnOutputFolderInsideTheFolderAndWrongArguments) {
    const auto before = Contents(tree.Path("inst"));
    // In turn: a site inside the form folder, the form folder itself as the site, no site, a form
    // folder that does not exist, and an option that preview does not take.
    const std::vector<std::vector<std::string>> usages = {
        {"preview", tree.Path("VSKLANG.GER"), tree.Path("inst"), tree.Path("inst/site")},
        {"preview", tree.Path("VSKLANG.GER"), tree.Path("inst"), tree.Path("inst")},
        {"preview", tree.Path("VSKLANG.GER"), tree.Path("inst")},
        {"preview", tree.Path("VSKLANG.GER"), tree.Path("none"), tree.Path("site")},
        {"preview", "--json", tree.Path("VSKLANG.GER"), tree.Path("inst"), tree.Path("site")},
    };
    for (const auto& args : usages) {
        Result r = Vsktrans(args);
        EXPECT_EQ(r.status, kUsage) << args.back();
        EXPECT_NE(r.err.find("usage: vsktrans preview"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Contents(tree.Path("inst")), before);
    // The refusal comes before the output folder is created, also in the cases that name a usable
    // one.
    EXPECT_FALSE(fs::exists(tree.Path("site")));

    // Without its language file the preview writes nothing at all: no page,
    // no output folder, no line that reads like a site was made.
    for (const std::string& language : {tree.Path("NONE.GER"), tree.Path("inst")}) {
        Result missing = Vsktrans({"preview", language, tree.Path("inst"), tree.Path("site")});
        // The arguments are well formed here, so this is a failure and not a usage error; a folder
        // given as the language file counts as not found.
        EXPECT_EQ(missing.status, kFailure);
        EXPECT_NE(missing.err.find(language + ": Language file not found!"), std::string::npos) << missing.err;
        EXPECT_EQ(missing.out, "");
        EXPECT_FALSE(fs::exists(tree.Path("site")));
    }
    EXPECT_EQ(Contents(tree.Path("inst")), before);
}

}  // namespace
}  // namespace vsk::cli
