/*
 * Runs the vsktrans commands in process to check how a translation memory feeds template and
 * check. WithMemory gives each test a fresh temporary tree: the forms to translate, another
 * product's forms and that product's language file. For template, the language file is first
 * exported to TMX and PO, and the three formats must give the same suggestions. For check, the
 * memory is a second opinion against which the translations of a language file are compared. The
 * tests read the status, standard output and standard error of each command.
 */
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

// A form of three texts; a memory made of another product's translation.
struct WithMemory {
    // "Customers" stands in both products, "Save files" has only the near match "Save file", and
    // "Quit" has none, so one form covers an exact, a similar and a missing match.
    WithMemory() {
        tree.Write("forms/A.DFM", formfile::TextToFormFile("object A: TA\r\n  Caption = 'Customers'\r\n"
                                                           "  object Save: TButton\r\n    Caption = 'Save files'\r\n  end\r\n"
                                                           "  object Quit: TButton\r\n    Caption = 'Quit'\r\n  end\r\nend\r\n"));
        tree.Write("other/B.DFM", formfile::TextToFormFile("object B: TB\r\n  Caption = 'Customers'\r\n"
                                                           "  object Keep: TButton\r\n    Caption = 'Save file'\r\n  end\r\nend\r\n"));
        // The sections and component names differ from those of form A, so a match can come only
        // from the recorded source text, not from the key.
        tree.Write("OTHER.GER", "[B]\r\n;~ source: Customers\r\nB.Caption=Kunden\r\n;~ source: Save file\r\n"
                                "Keep.Caption=Datei speichern\r\n");
    }
    test::TempTree tree;
};

TEST(TemplateMemory, OffersTheSameTextsTranslationAndLikeOnesWithTheirScore) {
    WithMemory w;
    // The memory as a language file, as the TMX and as the PO that export makes of it.
    ASSERT_EQ(Vsktrans({"export", "--format", "tmx", w.tree.Path("OTHER.GER"), w.tree.Path("other"), w.tree.Path("m.tmx")}).status,
              kSuccess);
    ASSERT_EQ(Vsktrans({"export", "--format", "po", w.tree.Path("OTHER.GER"), w.tree.Path("other"), w.tree.Path("m.po")}).status,
              kSuccess);
    for (const char* memory : {"OTHER.GER", "m.tmx", "m.po"}) {
        SCOPED_TRACE(memory);
        Result r = Vsktrans({"template", "--memory", w.tree.Path(memory), w.tree.Path("forms")});
        ASSERT_EQ(r.status, kSuccess) << r.err;
        const std::string from = "; suggestion of the memory " + w.tree.Path(memory);
        // The suggestion stands on a comment line, and the value below it stays the form's own
        // "Customers" until a translator takes the suggestion over.
        EXPECT_NE(r.out.find(from + ", 100%:\r\n;   A.Caption=Kunden\r\n;~ source: Customers\r\nA.Caption=Customers\r\n"),
                  std::string::npos)
            << r.out;
        // "Save files" has ten characters and differs from "Save file" by one, for an expected
        // score of 90%. Unlike an exact match, a similar one also quotes the memory's text.
        EXPECT_NE(r.out.find(from + ", 90% (its text: \"Save file\"):\r\n;   Save.Caption=Datei speichern\r\n"),
                  std::string::npos)
            << r.out;
        // Nothing like "Quit": no suggestion, the text offered as it is.
        EXPECT_NE(r.out.find("Save.Caption=Save files\r\n;~ source: Quit\r\nQuit.Caption=Quit\r\n"), std::string::npos) << r.out;
        // The two keys are A.Caption and Save.Caption. The count goes to standard error, which
        // keeps it out of the template on standard output.
        EXPECT_NE(r.err.find("suggests translations for 2 keys"), std::string::npos) << r.err;
    }
}

TEST(TemplateMemory, AMissingMemoryOrOneWithoutFilesIsAnError) {
    WithMemory w;
    // The option takes the folder as its value, which leaves no folder to work on: wrong usage,
    // where the memory that does not exist below is a failure.
    EXPECT_EQ(Vsktrans({"template", "--memory", w.tree.Path("forms")}).status, kUsage);
    Result r = Vsktrans({"template", "--memory", w.tree.Path("none.tmx"), w.tree.Path("forms")});
    EXPECT_EQ(r.status, kFailure);
    EXPECT_NE(r.err.find("none.tmx"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace vsk::cli

namespace vsk::cli {
namespace {

// A path as a JSON string holds it (Windows' backslashes doubled).
std::string InJson(const std::string& path) {
    std::string out;
    for (char c : path) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

TEST(CheckMemory, FindsATextTranslatedOtherwiseThanTheMemoryTranslatesIt) {
    WithMemory w;
    w.tree.Write("VSKLANG.GER", "[A]\r\nA.Caption=Kundschaft\r\nQuit.Caption=Beenden\r\n");
    // Without a memory the same files must not give the finding, which shows that it comes from
    // the option.
    Result r = Vsktrans({"check", "--json", w.tree.Path("VSKLANG.GER"), w.tree.Path("forms")});
    EXPECT_EQ(r.out.find("in the memory"), std::string::npos) << r.out;
    // The memory translates "Customers" as "Kunden"; "Quit" it does not know.
    r = Vsktrans({"check", "--json", "--memory", w.tree.Path("OTHER.GER"), w.tree.Path("VSKLANG.GER"), w.tree.Path("forms")});
    EXPECT_NE(r.out.find("{\"kind\": \"inconsistent\", \"key\": \"A.Caption\", \"line\": 2, \"reason\": \"\\\"Customers\\\" is "
                         "translated \\\"Kundschaft\\\" here and \\\"Kunden\\\" in the memory " +
                         InJson(w.tree.Path("OTHER.GER")) + "\"}"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("\"key\": \"Quit.Caption\", \"line\": 3, \"reason\": \"\\\"Quit"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vsk::cli
