// The language file's encoding as the commands take it: a damaged UTF-8
// file refused before any form is touched, --encoding where the guess is not
// wanted, and templates that read back as exactly the forms' texts in every
// encoding they are written in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/in_process.h"
#include "language/language_file.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

using test::Snapshot;

std::string Form(const std::string& name, const std::vector<std::string>& captions) {
    std::string text = "object " + name + ": T" + name + "\r\n";
    for (std::size_t i = 0; i < captions.size(); ++i)
        text += "  object L" + std::to_string(i + 1) + ": TLabel\r\n    Caption = '" + captions[i] + "'\r\n  end\r\n";
    return formfile::TextToFormFile(text + "end\r\n");
}

// A Hungarian file saved as UTF-8 (line 3 "Betűtípus", line 4 "Előnézet"),
// one letter of line 4 pasted in as a Windows-1250 byte.
const std::string kDamagedHungarian =
    "[Main]\r\nL1.Caption=&Megnyit\xC3\xA1s...\r\nL2.Caption=Bet\xC5\xB1t\xC3\xADpus\r\nL3.Caption=El\xF5n\xC3\xA9zet\r\n";

TEST(EncodingOptions, ADamagedUtf8FileStopsEveryCommandBeforeAnyFormAndANamedEncodingIsTaken) {
    test::TempTree tree;
    tree.Write("inst/MAIN.DFM", Form("Main", {"&Open...", "Font", "Preview"}));
    tree.Write("VSKLANG.HUN", kDamagedHungarian);
    tree.Write("in.txt", "object Main: TMain\r\n  Caption = 'x'\r\nend\r\n");
    const auto before = Snapshot(tree.Root());
    for (std::vector<std::string> args : {std::vector<std::string>{"run", tree.Path("VSKLANG.HUN"), tree.Path("inst")},
                                          {"check", tree.Path("VSKLANG.HUN"), tree.Path("inst")},
                                          {"translate-text", tree.Path("VSKLANG.HUN"), tree.Path("in.txt"),
                                           tree.Path("out.txt")},
                                          {"template", "--from", tree.Path("VSKLANG.HUN"), tree.Path("inst")}}) {
        SCOPED_TRACE(args[0]);
        Result r = Vsktrans(args);
        EXPECT_EQ(r.status, kFailure);
        if (args[0] == "check") {  // its whole report, with the reason it stops
            EXPECT_NE(r.out.find("  the run stops here, before any form: Language file " + tree.Path("VSKLANG.HUN") +
                                 ", line 4: bytes that are not UTF-8: 0xF5"),
                      std::string::npos)
                << r.out;
        } else {
            EXPECT_EQ(r.out.find("L1.Caption"), std::string::npos) << "nothing written";
        }
        EXPECT_NE(r.err.find("Language file " + tree.Path("VSKLANG.HUN") +
                             ", line 4: bytes that are not UTF-8: 0xF5 (the rest of the file is UTF-8"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(Snapshot(tree.Root()), before);
    }
    // Named as Windows-1250 bytes, the file is read as such: the damaged
    // line is right, the others are what the bytes say.
    Result named = Vsktrans({"run", "--encoding", "cp1250", tree.Path("VSKLANG.HUN"), tree.Path("inst")});
    EXPECT_EQ(named.status, kSuccess) << named.err;
    ASSERT_EQ(Vsktrans({"totext", tree.Path("inst/MAIN.DFM"), tree.Path("main.txt")}).status, kSuccess);
    EXPECT_NE(tree.Read("main.txt").find("Caption = 'El\xF5n\xC3\xA9zet'"), std::string::npos)
        << tree.Read("main.txt");
}

TEST(EncodingOptions, UnknownOrDisagreeingEncodingsAreUsageErrors) {
    test::TempTree tree;
    tree.Write("inst/MAIN.DFM", Form("Main", {"x"}));
    tree.Write("VSKLANG.TST", "[Main]\r\n");
    struct Case {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"run", "--encoding", "latin9", tree.Path("VSKLANG.TST"), tree.Path("inst")}, "unknown encoding 'latin9'"},
        {{"check", "--encoding"}, "--encoding needs NAME (utf-8, utf-16le, utf-16be, cp1250, cp1251, cp1252)\n"},
        {{"translate-text", "--encoding=cp1251", "--code-page", "1250", tree.Path("VSKLANG.TST"), "a", "b"},
         "--encoding Windows-1251 and --code-page Windows-1250 disagree"},
        {{"template", "--encoding", "utf-32", tree.Path("inst")}, "unknown encoding 'utf-32'"},
        {{"template", "--from-encoding", "x", tree.Path("inst")}, "unknown encoding 'x'"},
        // Refused before the walk, where the template in other bytes than
        // its texts' code page failed only once it was made.
        {{"template", "--pseudo", "--code-page", "1250", "--encoding", "cp1251", tree.Path("inst")},
         "--encoding Windows-1251 and --code-page Windows-1250 disagree"},
        {{"template", "--code-page=1252", "--from-encoding=cp1250", "--from", tree.Path("VSKLANG.TST"), tree.Path("inst")},
         "--from-encoding Windows-1250 and --code-page Windows-1252 disagree"},
        {{"template", "--from-encoding", "windows-1251", "--encoding", "1252", "--from", tree.Path("VSKLANG.TST"),
          tree.Path("inst")},
         "--encoding Windows-1252 and --from-encoding Windows-1251 disagree"},
    };
    for (const Case& c : cases) {
        Result r = Vsktrans(c.args);
        EXPECT_EQ(r.status, kUsage) << c.said;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

// Forms whose code page bytes happen to be valid UTF-8 ("GrÃ¶ÃŸe" in
// Windows-1252 is "Größe" in UTF-8; "Сёмга" in Windows-1251 begins with a
// UTF-8 character) next to plain code page letters: the template, in every
// encoding, reads back as exactly the forms' texts, and a run with it leaves
// every form as it was.
TEST(EncodingOptions, ATemplateReadsBackAsTheFormsTextsInEveryEncoding) {
    struct Language {
        const char* codePage;
        std::vector<std::string> captions;
    } languages[] = {
        {"1252", {"Gr\xC3\xB6\xC3\x9F" "e", "Gr\xF6\xDF" "e", "\xA9 Z\xFCrich"}},
        {"1251", {"\xD1\xB8\xEC\xE3\xE0", "\xD8\xF0\xE8\xF4\xF2", "\xAB\xC2\xF1\xB8\xBB \xB9" "1"}},
        {"1250", {"Bet\xFBt\xEDpus", "El\xF5n\xE9zet", "\xC5\xB1"}},
    };
    for (const Language& language : languages) {
        for (const char* encoding : {"", "utf-8", "utf-16le", "utf-16be", "cp"}) {
            const std::string named = std::string(encoding) == "cp" ? std::string("cp") + language.codePage : encoding;
            SCOPED_TRACE(std::string(language.codePage) + " " + named);
            test::TempTree tree;
            tree.Write("inst/MAIN.DFM", Form("Main", language.captions));
            std::vector<std::string> args = {"template", "--code-page", language.codePage};
            if (!named.empty()) args.insert(args.end(), {"--encoding", named});
            args.push_back(tree.Path("inst"));
            Result t = Vsktrans(args);
            ASSERT_EQ(t.status, kSuccess) << t.err;
            EXPECT_EQ(t.out.starts_with("\xEF\xBB\xBF"), named.empty() || named == "utf-8");
            tree.Write("T.INI", t.out);
            // A template of code page bytes is read as what it is named;
            // the others by their byte-order mark.
            engine::LanguageFile::ReadOptions read;
            read.codePage = engine::ParseCodePage(language.codePage);
            if (named.starts_with("cp")) read.encoding = engine::ParseEncodingName(named);
            const engine::LanguageFile file = engine::LanguageFile::Load(tree.Path("T.INI"), read);
            for (std::size_t i = 0; i < language.captions.size(); ++i) {
                const std::string key = "L" + std::to_string(i + 1) + ".Caption";
                const std::string_view* value = file.Find("Main", key);
                ASSERT_NE(value, nullptr) << key;
                EXPECT_EQ(*value, language.captions[i]) << key;
                EXPECT_EQ(file.RecordedSource(*file.FindEntry("Main", key)), language.captions[i]) << key;
            }
            const auto before = Snapshot(tree.Root());
            std::vector<std::string> run = {"run", "--code-page", language.codePage};
            if (named.starts_with("cp")) run.insert(run.end(), {"--encoding", named});
            run.insert(run.end(), {tree.Path("T.INI"), tree.Path("inst")});
            Result r = Vsktrans(run);
            EXPECT_EQ(r.status, kSuccess) << r.err;
            EXPECT_EQ(Snapshot(tree.Root()), before);
        }
    }
}

// An old Hungarian file under a name that tells no language: its code page
// is named with --code-page, which the forms' texts share; its encoding,
// where its bytes cannot tell it, with --from-encoding.
TEST(EncodingOptions, TemplateFromAFileWhoseNameTellsNoLanguage) {
    test::TempTree tree;
    tree.Write("inst/MAIN.DFM", Form("Main", {"Font", "Bet\xFBt\xEDpus"}));
    const std::string utf8 = "[Main]\r\nL1.Caption=Bet\xC5\xB1t\xC3\xADpus\r\n";
    std::string utf16;
    for (unsigned char c : std::string("[Main]\r\nL1.Caption=Bet")) utf16 += {static_cast<char>(c), '\0'};
    utf16 += std::string("\x71\x01", 2);  // ű, U+0171
    for (unsigned char c : std::string("t\xEDpus\r\n")) utf16 += {static_cast<char>(c), '\0'};
    tree.Write("VSKLANG.OLD", utf8);
    tree.Write("UTF16.OLD", utf16);

    Result plain = Vsktrans({"template", "--from", tree.Path("VSKLANG.OLD"), tree.Path("inst")});
    EXPECT_EQ(plain.status, kFailure);
    EXPECT_NE(plain.err.find("U+0171"), std::string::npos) << plain.err;
    EXPECT_EQ(plain.out, "");

    for (std::vector<std::string> args :
         {std::vector<std::string>{"template", "--code-page", "1250", "--from", tree.Path("VSKLANG.OLD")},
          {"template", "--code-page=cp1250", "--from-encoding", "utf-16le", "--from", tree.Path("UTF16.OLD")}}) {
        SCOPED_TRACE(args.back());
        args.push_back(tree.Path("inst"));
        Result r = Vsktrans(args);
        ASSERT_EQ(r.status, kSuccess) << r.err;
        // The Hungarian translation of "Font" carried, in UTF-8; the second
        // text in the form's code page, read as Windows-1250.
        EXPECT_NE(r.out.find("\r\nL1.Caption=Bet\xC5\xB1t\xC3\xADpus\r\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\r\n;~ source: Bet\xC5\xB1t\xC3\xADpus\r\nL2.Caption=Bet\xC5\xB1t\xC3\xADpus\r\n"),
                  std::string::npos)
            << r.out;
    }
}

}  // namespace
}  // namespace vsk::cli
