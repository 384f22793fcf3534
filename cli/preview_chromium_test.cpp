// The preview's pages opened in headless Chromium: a script in each page
// writes the boxes as drawn into the document, which --dump-dom prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "cli/cli.h"
#include "cli/in_process.h"
#include "cli/preview_test_tree.h"
#include "formfile/text_to_form_file.h"
#include "platform/files.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

// The first of the two paths that exists, or an empty string when neither does, on which the tests
// skip.
std::string Chromium() {
    for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (fs::exists(p)) return p;
    return {};
}

// The page as the browser has it after its scripts ran.
std::string DumpDom(const std::string& chromium, const fs::path& page, const std::string& fragment = "") {
    // A file address needs the absolute path. The fragment goes inside the shell's quotes, so its
    // "#" and "%20" reach the browser unchanged, and a caller has to pass it already
    // percent-encoded. The browser's own messages are dropped, which leaves the document alone on
    // the pipe.
    const std::string command = chromium + " --headless --no-sandbox --disable-gpu --dump-dom 'file://" +
                                fs::absolute(page).string() + fragment + "' 2>/dev/null";
    std::string dom;
#ifndef _WIN32
    // When the pipe cannot be opened the result stays empty, and callers notice by looking for
    // text that the page must contain.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) dom.append(buffer, n);
        ::pclose(pipe);
    }
#endif
    return dom;
}

using Attributes = std::map<std::string, std::string>;

// The attributes of every start tag that has `attribute`.
std::vector<Attributes> TagsWith(const std::string& dom, const std::string& attribute) {
    // Matches lower-case names with double-quoted values, the form in which the browser prints
    // attributes. Values are kept as printed, with no entities decoded.
    static const std::regex kAttribute(R"re(([a-z-]+)="([^"]*)")re");
    std::vector<Attributes> tags;
    for (std::size_t at = dom.find('<'); at != std::string::npos; at = dom.find('<', at + 1)) {
        const std::size_t end = dom.find('>', at);
        if (end == std::string::npos) break;
        const std::string tag = dom.substr(at, end - at);
        // The space before and the =" after make this the attribute's whole name: a search for
        // data-box passes over a tag that has only data-boxes="1".
        if (tag.find(" " + attribute + "=\"") == std::string::npos) continue;
        Attributes a;
        for (auto m = std::sregex_iterator(tag.begin(), tag.end(), kAttribute); m != std::sregex_iterator(); ++m)
            a[(*m)[1]] = (*m)[2];
        tags.push_back(std::move(a));
    }
    return tags;
}

// Reads the report as text and relies on "key" following "kind" directly, with the same spacing.
// If the report's layout changes, the set comes out empty. As a set it holds a key once, however
// many findings name it.
std::set<std::string> OverflowKeys(const std::string& json) {
    static const std::regex kOverflow(R"re("kind": "overflow", "key": "([^"]+)")re");
    std::set<std::string> keys;
    for (auto m = std::sregex_iterator(json.begin(), json.end(), kOverflow); m != std::sregex_iterator(); ++m)
        keys.insert((*m)[1]);
    return keys;
}

// Every control is drawn where the form puts it; every text that check
// calls too wide is marked; in a font the page draws itself the marked
// text is wider than its box. Returns the number of boxes compared.
int ExpectDrawnAsLaidOut(const std::string& chromium, const fs::path& page, const std::set<std::string>& overflows,
                         bool drawnInMeasuredFont) {
    // The closing tag is looked for first, so that a browser that failed is reported as such and
    // not merely as a page without boxes.
    const std::string dom = DumpDom(chromium, page);
    EXPECT_NE(dom.find("</html>"), std::string::npos) << page << ": Chromium printed no page";
    int boxes = 0;
    for (const Attributes& tag : TagsWith(dom, "data-box")) {
        auto drawn = tag.find("data-drawn");
        // Without data-drawn the page's script did not reach this box. It is not counted either,
        // so a caller that expects an exact number fails as well.
        if (drawn == tag.end()) {
            ADD_FAILURE() << page << ": the page's script did not measure " << tag.at("data-box");
            continue;
        }
        // The two are compared as text, so a box has to be drawn exactly where it was laid out,
        // with no tolerance for rounding.
        EXPECT_EQ(drawn->second, tag.at("data-box"))
            << page << ": " << (tag.count("data-name") ? tag.at("data-name") : "an item") << " drawn elsewhere";
        ++boxes;
    }
    std::map<std::string, Attributes> marked;
    // Indexed by the key that check reports, so that findings can be looked up. Should a key occur
    // twice on the page, the later tag stands.
    for (const Attributes& tag : TagsWith(dom, "data-verdict")) marked[tag.at("data-key")] = tag;
    // Goes from findings to marks: each overflow needs its mark on the page, while a mark without
    // a finding is not compared here.
    for (const std::string& key : overflows) {
        auto it = marked.find(key);
        if (it == marked.end()) {
            ADD_FAILURE() << page << ": " << key << " is too wide but not marked";
            continue;
        }
        EXPECT_EQ(it->second.at("data-verdict"), "overflow") << key;
        if (!drawnInMeasuredFont) continue;
        int scroll = 0, client = 0;
        // data-scroll holds two numbers, the width of the text and then that of its box: "130,97"
        // gives 130 > 97, an overflow. If they cannot be read both stay 0 and the comparison below
        // fails too.
        EXPECT_EQ(std::sscanf(it->second.at("data-scroll").c_str(), "%d,%d", &scroll, &client), 2) << key;
        EXPECT_GT(scroll, client) << page << ": " << key << " is drawn narrower than its box";
    }
    return boxes;
}

// Takes the first page whose file name contains formName. The order of a directory listing is not
// fixed, so the name has to fit one page only.
std::string PageOf(const fs::path& site, const std::string& formName) {
    for (const auto& e : fs::directory_iterator(site / "forms"))
        if (e.path().filename().string().find(formName) != std::string::npos) return e.path().string();
    return {};
}

TEST_F(PreviewTree, ChromiumDrawsTheControlsWhereTheFormPutsThemAndMarksEveryOverflow) {
    VSK_SKIP_ON_WINDOWS("headless Chromium is a Linux tool here");
    const std::string chromium = Chromium();
    if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (scripts/deps.sh installs it)";
    Result check = Vsktrans({"check", "--json", tree.Path("VSKLANG.GER"), tree.Path("inst")});
    const std::set<std::string> overflows = OverflowKeys(check.out);
    // Stops the test here if the findings differ, since the comparison of the first page rests on
    // them. The keys name controls of the DIALOG form, and PLAIN is therefore compared with an
    // empty set.
    ASSERT_EQ(overflows, (std::set<std::string>{"Choice.Item3", "TooWide.Caption"})) << check.out;
    Result r = Vsktrans({"preview", tree.Path("VSKLANG.GER"), tree.Path("inst"), tree.Path("site")});
    ASSERT_EQ(r.status, kSuccess) << r.err;
    // Arial is drawn by Liberation Sans, the very font that measured it.
    // Both windows: six controls and three radio items each.
    EXPECT_EQ(ExpectDrawnAsLaidOut(chromium, PageOf(tree.Path("site"), "DIALOG"), overflows, true), 18);
    EXPECT_EQ(ExpectDrawnAsLaidOut(chromium, PageOf(tree.Path("site"), "PLAIN"), {}, true), 2);
}

// The index's filter, run by the browser: the words in the address's
// "#filter=" keep the rows that hold every one of them.
TEST_F(PreviewTree, TheIndexFilterKeepsTheRowsThatHoldEveryWord) {
    VSK_SKIP_ON_WINDOWS("headless Chromium is a Linux tool here");
    const std::string chromium = Chromium();
    if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (scripts/deps.sh installs it)";
    Result r = Vsktrans({"preview", tree.Path("VSKLANG.GER"), tree.Path("inst"), tree.Path("site")});
    ASSERT_EQ(r.status, kSuccess) << r.err;
    const fs::path index = fs::path(tree.Path("site")) / "index.html";
    // Group 1 is present when the filter has hidden the row, and group 2 is the form's path. A
    // hidden row stays in the document, so the map has both rows and tells whether each is shown.
    static const std::regex kRow(R"re(<tr class="form"( hidden="")?><td><a href="[^"]*">([^<]*)</a>)re");
    auto rows = [&](const std::string& fragment) {
        const std::string dom = DumpDom(chromium, index, fragment);
        // The tag has to be exactly this, so a box that still carries a hidden attribute fails.
        EXPECT_NE(dom.find("<p id=\"filter-row\">"), std::string::npos) << "the box is shown: " << dom;
        std::map<std::string, bool> shown;
        for (auto m = std::sregex_iterator(dom.begin(), dom.end(), kRow); m != std::sregex_iterator(); ++m)
            shown[(*m)[2]] = !(*m)[1].matched;
        return shown;
    };
    // "SUB%20dialog" is two words, both found in sub/DIALOG.DFM whatever their case.
    // "dialog%20plain" hides both rows, since each holds just one of the words.
    struct Case {
        const char* fragment;
        bool dialog, plain;
    } cases[] = {{"", true, true},
                 {"#filter=plain", false, true},
                 {"#filter=SUB%20dialog", true, false},
                 {"#filter=dialog%20plain", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        const auto shown = rows(c.fragment);
        // Checked with ASSERT because at() below throws when a row is missing.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown.at("sub/DIALOG.DFM"), c.dialog);
        EXPECT_EQ(shown.at("PLAIN.DFM"), c.plain);
    }
}

// The corpus's real forms with their pseudo-translation: every text a third
// longer.
TEST(PreviewCorpus, EveryFormPreviewsAndTheWorstAreDrawnAsLaidOut) {
    VSK_SKIP_ON_WINDOWS("the corpus is copied with POSIX permissions");
    test::TempTree tree;
    const fs::path corpus = fs::path(VSK_SHARED_DIR) / "corpus" / "binary";
    const fs::path textCorpus = fs::path(VSK_SHARED_DIR) / "corpus" / "text";
    if (!fs::is_directory(corpus) || !fs::is_directory(textCorpus))
        GTEST_SKIP() << "corpus not found at " << fs::path(VSK_SHARED_DIR) / "corpus"
                     << " (see the README: the real forms beside the repository)";
    int forms = 0;
    fs::create_directories(tree.Path("inst"));
    for (const auto& e : fs::directory_iterator(corpus)) {
        const fs::path to = fs::path(tree.Path("inst")) / e.path().filename();
        fs::copy_file(e.path(), to);
        // Sets the copy's mode outright, so that it does not depend on the mode of the corpus's
        // file.
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
        ++forms;
    }
    // The text forms too, made binary as a form designer saves them.
    for (const auto& e : fs::directory_iterator(textCorpus)) {
        // A folder of their own keeps a text form from overwriting a binary one of the same name.
        tree.Write("inst/text/" + e.path().filename().string(),
                   formfile::TextToFormFile(platform::ReadWholeFile(e.path().string())));
        ++forms;
    }
    Result templ = Vsktrans({"template", "--pseudo", tree.Path("inst")});
    ASSERT_EQ(templ.status, kSuccess) << templ.err;
    // The template's output is used as the language file as it stands. It lies beside inst and not
    // in it, so the folder holds nothing but forms.
    tree.Write("VSKLANG.GER", templ.out);

    Result r = Vsktrans({"preview", tree.Path("VSKLANG.GER"), tree.Path("inst"), tree.Path("site")});
    ASSERT_EQ(r.status, kSuccess) << r.err;
    // Compares the text before " pages": with 30 forms it must read "30 form files, 30", which is
    // one page for each form.
    EXPECT_EQ(r.out.substr(0, r.out.find(" pages")), std::to_string(forms) + " form files, " + std::to_string(forms))
        << r.out;

    const std::string chromium = Chromium();
    // The skip comes only now, so that the template and the preview are tested even without a
    // browser.
    if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (scripts/deps.sh installs it)";
    // The index lists the worst first: open those.
    const std::string index = platform::ReadWholeFile(tree.Path("site/index.html"));
    static const std::regex kLink(R"re(<a href="(forms/[^"]+)">([^<]+)</a>)re");
    int opened = 0;
    for (auto m = std::sregex_iterator(index.begin(), index.end(), kLink); m != std::sregex_iterator() && opened < 4;
         ++m, ++opened) {
        // The index names the form below the folder.
        const fs::path formPath = fs::path(tree.Path("inst")) / std::string((*m)[2]);
        // What check calls too wide in that form alone.
        test::TempTree one;
        // The folder holds this form alone because OverflowKeys keeps the keys and not the forms
        // they belong to: with the whole corpus, another form's overflows would be looked for on
        // this page.
        fs::create_directories(one.Path("inst"));
        fs::copy_file(formPath, fs::path(one.Path("inst")) / formPath.filename());
        Result check = Vsktrans({"check", "--json", tree.Path("VSKLANG.GER"), one.Path("inst")});
        // The width of the drawn text is not compared, as these forms may name fonts other than
        // the one measured. Asking for more than 0 boxes keeps a page without any from passing.
        EXPECT_GT(ExpectDrawnAsLaidOut(chromium, fs::path(tree.Path("site")) / std::string((*m)[1]),
                                       OverflowKeys(check.out), false),
                  0)
            << formPath;
    }
    // Fewer links than four would mean that the loop ended early, so the corpus needs at least
    // four forms.
    EXPECT_EQ(opened, 4);
}

}  // namespace
}  // namespace vsk::cli
