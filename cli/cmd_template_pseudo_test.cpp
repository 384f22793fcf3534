#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "cli/cli.h"
#include "cli/in_process.h"
#include "language/code_page.h"
#include "review/pseudo_translation.h"
#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

// Sums a count ("  translated: N") over the text report's form files.
int Sum(const std::string& report, const std::string& label) {
    const std::string tag = "\n  " + label + ": ";
    int total = 0;
    for (std::size_t at = report.find(tag); at != std::string::npos; at = report.find(tag, at + 1))
        total += std::stoi(report.substr(at + tag.size()));
    return total;
}

// The real forms of the corpus, pseudo-translated for each code page and
// checked with that file: check finds no accelerator, ellipsis, placeholder,
// blank or line break that the pseudo-translation added or lost, and the
// texts are translated (the template leaves out only what a language file
// line cannot hold, such as texts with line breaks; empty texts stay empty,
// the form's own). A run with it completes.
TEST(TemplatePseudo, CheckOfThePseudoTranslationFindsNoLostMarks) {
    const std::string corpus = VSK_SHARED_DIR "/corpus/binary";
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    test::TempTree tree;
    fs::copy(corpus, tree.Path("forms"), fs::copy_options::recursive);
    // The shared corpus is read-only; the copy is the run's to write.
    for (const auto& entry : fs::recursive_directory_iterator(tree.Path("forms")))
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    Result plain = Vsktrans({"template", tree.Path("forms")});
    ASSERT_EQ(plain.status, kSuccess) << plain.err;
    tree.Write("PLAIN.LNG", plain.out);
    Result plainCheck = Vsktrans({"check", tree.Path("PLAIN.LNG"), tree.Path("forms")});
    const int plainAnswered = Sum(plainCheck.out, "translated") + Sum(plainCheck.out, "same as the form");
    for (const char* cp : {"1250", "1251", "1252"}) {
        Result t = Vsktrans({"template", "--pseudo", "--code-page", cp, tree.Path("forms")});
        ASSERT_EQ(t.status, kSuccess) << t.err;
        tree.Write("PSEUDO.LNG", t.out);
        Result json = Vsktrans({"check", "--json", "--code-page", cp, tree.Path("PSEUDO.LNG"), tree.Path("forms")});
        EXPECT_EQ(json.status, kSuccess) << cp << ": " << json.err;
        for (const char* kind : {"accelerator", "ellipsis", "placeholders", "blanks", "lineBreak"}) {
            const std::string tag = std::string("\"kind\": \"") + kind + "\"";
            std::size_t at = json.out.find(tag);
            EXPECT_EQ(at, std::string::npos) << cp << ": " << json.out.substr(at == std::string::npos ? 0 : at, 300);
        }
        Result text = Vsktrans({"check", "--code-page", cp, tree.Path("PSEUDO.LNG"), tree.Path("forms")});
        // Every text the plain template answers, the pseudo-translation
        // answers, and differently but for the empty ones.
        const int translated = Sum(text.out, "translated"), same = Sum(text.out, "same as the form");
        EXPECT_EQ(translated + same, plainAnswered) << cp;
        EXPECT_GT(translated, 300) << cp;
        EXPECT_LT(same, 10) << cp;
    }
    // The file of the last code page above, now written in UTF-8: run in that code page.
    Result run = Vsktrans({"run", "--code-page", "1252", tree.Path("PSEUDO.LNG"), tree.Path("forms")});
    EXPECT_EQ(run.status, kSuccess) << run.err;
}

// A small form: each value is the pseudo-translation of the form's text in
// the code page asked for (Windows-1252 by default), blanks at either end in
// double quotes as the template keeps them.
TEST(TemplatePseudo, ValuesArePseudoTranslationsOfTheFormsTexts) {
    test::TempTree tree;
    tree.Write("A.DFM", formfile::TextToFormFile("object A: TA\r\n  Caption = '&Save as...'\r\n"
                                                 "  object B: TButton\r\n    Hint = ' %d files '\r\n  end\r\nend\r\n"));
    // Written as bytes of the code page, to compare with PseudoTranslate's.
    for (auto [args, cp] : {std::pair{std::vector<std::string>{"template", "--pseudo", "--encoding=cp1252", tree.Root()},
                                      engine::CodePage::Windows1252},
                            std::pair{std::vector<std::string>{"template", "--pseudo", "--code-page=1250",
                                                               "--encoding=cp1250", tree.Root()},
                                      engine::CodePage::Windows1250}}) {
        Result r = Vsktrans(args);
        ASSERT_EQ(r.status, kSuccess) << r.err;
        EXPECT_EQ(r.out.rfind("; Pseudo-translation in " + engine::CodePageName(cp) + ": ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("\r\nA.Caption=" + engine::PseudoTranslate("&Save as...", cp) + "\r\n"), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("\r\nB.Hint=\"" + engine::PseudoTranslate(" %d files ", cp) + "\"\r\n"), std::string::npos)
            << r.out;
    }
}

TEST(TemplatePseudo, UsageErrors) {
    test::TempTree tree;
    tree.Write("OLD.LNG", "[A]\r\n");
    for (std::vector<std::string> args : {
             std::vector<std::string>{"template", "--pseudo", "--from", tree.Path("OLD.LNG"), tree.Root()},
             {"template", "--pseudo", "--code-page", "437", tree.Root()},
             {"template", "--pseudo"},
         }) {
        Result r = Vsktrans(args);
        EXPECT_EQ(r.status, kUsage) << args[1] << " " << args[2];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: vsktrans template"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace vsk::cli
