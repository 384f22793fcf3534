#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "cli/cli.h"
#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

// A form with one button whose caption is translated in `languageFile`
// (UTF-8 with a byte-order mark) as `translation`.
struct OneCaption {
    OneCaption(const std::string& languageFile, const std::string& translation, const std::string& source = "Save") {
        tree.Write("forms/A.DFM", formfile::TextToFormFile("object A: TA\r\n  object Save: TButton\r\n    Caption = '" + source +
                                                           "'\r\n  end\r\nend\r\n"));
        file = tree.Path(languageFile);
        tree.Write(languageFile, "\xEF\xBB\xBF[A]\r\n;~ source: " + source + "\r\nSave.Caption=" + translation + "\r\n");
    }
    Result Check(std::vector<std::string> options = {}) {
        options.insert(options.begin(), "check");
        options.push_back(file);
        options.push_back(tree.Path("forms"));
        return Vsktrans(options);
    }
    test::TempTree tree;
    std::string file;
};

// Whether the machine has the language's dictionary: the check says so once
// when it has not.
bool Unchecked(const Result& r) { return r.err.find("spelling was not checked") != std::string::npos; }

// One language of each dictionary: a right word and a misspelt one, the
// accelerator inside the right one.
TEST(CheckSpelling, EachLanguagesDictionaryFindsTheMisspeltWordAndKnowsTheRightOne) {
    const struct {
        const char* file;
        const char* right;
        const char* wrong;
    } cases[] = {
        {"VSKLANG.DK", "&Gemme", "Gemmme"},
        {"VSKLANG.FIN", "&Tallenna", "Talenna"},
        {"VSKLANG.FR", "&Enregistrer", "Enregistrrer"},
        {"VSKLANG.GER", "&Speichern", "Speichrn"},
        {"VSKLANG.HUN", "&Ment\xC3\xA9s", "Ment\xC3\xA9\xC3\xA9s"},
        {"VSKLANG.ITA", "&Salvare", "Salvarre"},
        {"VSKLANG.NED", "&Opslaan", "Opslaaan"},
        {"VSKLANG.POR", "&Guardar", "Guarddar"},
        {"VSKLANG.RUS", "&\xD0\xA1\xD0\xBE\xD1\x85\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x82\xD1\x8C",
         "\xD0\xA1\xD0\xB0\xD1\x85\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x82\xD1\x8C"},
        {"VSKLANG.SPA", "&Guardar", "Guarddar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        OneCaption right(c.file, c.right);
        Result r = right.Check({"--json", "--fail-on", "spelling"});
        if (Unchecked(r)) {
            std::cout << c.file << ": no dictionary on this machine, not tried: " << r.err;
            continue;
        }
        EXPECT_EQ(r.status, kSuccess) << r.out << r.err;
        EXPECT_EQ(r.out.find("\"spelling\""), std::string::npos) << r.out;

        OneCaption wrong(c.file, std::string(c.right) + " " + c.wrong);
        r = wrong.Check({"--json", "--fail-on", "spelling"});
        EXPECT_EQ(r.status, kFailure);
        EXPECT_NE(r.out.find("\"kind\": \"spelling\", \"key\": \"Save.Caption\", \"line\": 3"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("\"word\": \"") + c.wrong + "\""), std::string::npos) << r.out;
        // The reason names the word as it is, whatever the code page.
        EXPECT_NE(r.out.find(std::string("\"reason\": \"\\\"") + c.wrong + "\\\" (character"), std::string::npos) << r.out;
        // Where the word begins in the value, in characters.
        int characters = 0;
        for (const char* p = c.right; *p; ++p) characters += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
        EXPECT_NE(r.out.find("\"column\": " + std::to_string(characters + 2)), std::string::npos) << r.out;
    }
}

TEST(CheckSpelling, NamesOfTheSourceTheTranslatorsWordsAndPlaceholdersAreNotFlagged) {
    OneCaption names("VSKLANG.GER", "Vesko-Kunden und Veskos Kartonix: %s von %1 Xyzzy", "Vesko customers: %s of %1");
    test::TempTree words;
    words.Write("words.txt", "Kartonix\nXyzzy\n");
    Result r = names.Check({"--json", "--words", words.Path("words.txt"), "--fail-on", "spelling"});
    if (Unchecked(r)) GTEST_SKIP() << "no German dictionary: " << r.err;
    EXPECT_EQ(r.status, kSuccess) << r.out << r.err;
    EXPECT_EQ(r.out.find("\"spelling\""), std::string::npos) << r.out;
    // Without the list, its words are flagged.
    r = names.Check({"--json"});
    EXPECT_NE(r.out.find("\"word\": \"Kartonix\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"word\": \"Xyzzy\""), std::string::npos) << r.out;
}

TEST(CheckSpelling, WithoutADictionaryItSaysSoOnceAndAGateOnSpellingFails) {
    // A name that names no language: nothing to check with.
    OneCaption file("LANG.INI", "Speichrn");
    Result r = file.Check({"--fail-on", "spelling"});
    EXPECT_EQ(r.status, kFailure);
    EXPECT_NE(r.err.find("vsktrans check: spelling was not checked: the language file's name names none of the ten languages (give --language)\n"),
              std::string::npos)
        << r.err;
    // Not asked for, with no language to check in: nothing to say.
    r = file.Check();
    EXPECT_EQ(r.status, kSuccess);
    EXPECT_EQ(r.err, "");
    // A language without its dictionary is said once, however many texts.
    OneCaption many("VSKLANG.GER", "Speichrn");
    many.tree.Write("forms/B.DFM", formfile::TextToFormFile("object B: TB\r\n  Caption = 'Save'\r\nend\r\n"));
    r = many.Check({"--words", many.tree.Path("none")});
    EXPECT_EQ(r.status, kFailure);  // the word list is missing
    r = many.Check();
    EXPECT_EQ(r.err.find("spelling was not checked"), r.err.rfind("spelling was not checked"));
    // --language names it.
    r = file.Check({"--language", "de_DE", "--json"});
    if (!Unchecked(r)) {
        EXPECT_NE(r.out.find("\"word\": \"Speichrn\""), std::string::npos) << r.out;
    }
    EXPECT_EQ(file.Check({"--language", "Klingon"}).status, kUsage);
}

}  // namespace
}  // namespace vsk::cli

namespace vsk::cli {
namespace {

TEST(PreviewSpelling, TheFormsPageUnderlinesTheMisspeltWord) {
    OneCaption form("VSKLANG.GER", "Speichrn");
    Result r = Vsktrans({"preview", form.file, form.tree.Path("forms"), form.tree.Path("site")});
    if (r.err.find("spelling was not checked") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, kSuccess) << r.err;
    std::string page;
    for (const auto& entry : std::filesystem::directory_iterator(form.tree.Path("site/forms")))
        page += platform::ReadWholeFile(entry.path().string());
    EXPECT_NE(page.find("<tr class=\"spelling\"><td>spelling</td><td>Save.Caption</td><td>3</td><td>&quot;<u class=\"misspelt\">"
                        "Speichrn</u>&quot; (character 1) is not in the dictionary"),
              std::string::npos)
        << page;
}

}  // namespace
}  // namespace vsk::cli
