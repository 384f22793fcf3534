/*
 * Runs EditSession against a temporary folder holding a small form and, in most tests, a language
 * file written for the occasion. The constructor does the reading, so a test writes its files
 * first and opens the session afterwards; refusals at that stage come out of Open as exceptions.
 * From there the tests type through Accept, look at Forms, FormJson and UnsavedEdits, and compare
 * what Save leaves on disk byte for byte.
 */
#include "editor/edit_session.h"

#include <gtest/gtest.h>

#include <set>

#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/test_tree.h"
#include "preview/fixed_width_measure.h"

namespace vsk::editor {
namespace {

// The session keeps a reference to the measure, so the fixture owns it and the sessions are locals
// of the tests, gone before the fixture's members are.
class EditSessionTest : public ::testing::Test {
protected:
    // The binary form is made from its text form, so each test can name controls as they are
    // spelled here. The work folder lies beside inst, not in it, which keeps the session's own
    // files out of the folder whose forms are walked.
    void SetUp() override {
        tree.Write("inst/DIALOG.DFM", formfile::TextToFormFile(
            "object Dialog: TForm\r\n  Caption = 'Options'\r\n  ClientHeight = 100\r\n  ClientWidth = 200\r\n"
            "  object Ok: TButton\r\n    Left = 8\r\n    Top = 60\r\n    Width = 75\r\n    Height = 25\r\n"
            "    Caption = 'OK'\r\n  end\r\nend\r\n"));
        std::filesystem::create_directories(tree.Path("work"));
    }
    // With empty settings neither code page nor encoding is forced, and the session settles both.
    // The file may be missing; that is the template case.
    std::unique_ptr<EditSession> Open(const std::string& languageFile) {
        return std::make_unique<EditSession>(tree.Path(languageFile), tree.Path("inst"), EditSettings{}, measure,
                                             tree.Path("work"));
    }

    test::TempTree tree;
    preview::test::FixedWidthMeasure measure;
};

// Accept alone must not touch the disk: the edit lives in memory until Save, and only then does
// the file appear and the session stop counting as started from a template.
TEST_F(EditSessionTest, AMissingLanguageFileStartsFromTheTemplateAndIsWrittenOnlyOnSave) {
    std::unique_ptr<EditSession> s = Open("VSKLANG.GER");
    EXPECT_TRUE(s->StartedFromTemplate());
    ASSERT_EQ(s->Forms().size(), 1u);
    EXPECT_FALSE(platform::FileExists(tree.Path("VSKLANG.GER")));
    Refusal refusal;
    ASSERT_TRUE(s->Accept(0, "Ok.Caption", "Gut", refusal)) << refusal.message;
    const SaveOutcome saved = s->Save();
    ASSERT_TRUE(saved.saved) << saved.message;
    const std::string bytes = platform::ReadWholeFile(tree.Path("VSKLANG.GER"));
    // The template as `vsktrans template` writes it (UTF-8 with its mark),
    // the one entry changed.
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << bytes;
    // Only the value after the equals sign changes. The recorded source stays the form's own text,
    // OK, and the untouched caption keeps the form's text as its value.
    EXPECT_NE(bytes.find(";~ source: OK\r\nOk.Caption=Gut\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(";~ source: Options\r\nDialog.Caption=Options\r\n"), std::string::npos) << bytes;
    EXPECT_FALSE(s->StartedFromTemplate());
}

TEST_F(EditSessionTest, ALanguageFileTheRunWouldRefuseIsRefused) {
    // U+0150 in a UTF-8 file for German (Windows-1252).
    tree.Write("VSKLANG.GER", "[Dialog]\r\nOk.Caption=Gr\xC3\xBC\xC3\x9F\xC5\x90\r\n");
    EXPECT_THROW(Open("VSKLANG.GER"), EEncodingError);
}

// The file itself is plain ASCII, so Windows-1250 can only have come from its name, VSKLANG.HUN.
// Each refused row also checks that the message names the cause.
TEST_F(EditSessionTest, RefusesValuesTheLanguageFileCannotHoldNamingWhy) {
    tree.Write("VSKLANG.HUN", "[Dialog]\r\nOk.Caption=OK\r\n");
    std::unique_ptr<EditSession> s = Open("VSKLANG.HUN");
    struct Case {
        const char* value;
        bool taken;
        const char* named;
    };
    for (const Case& c : {Case{"\xC5\x90rz\xC3\xA9s", true, ""},  // "Őrzés": Windows-1250 has both
                          Case{"\xE2\x82\xAC", true, ""},           // the euro sign
                          Case{"\xC3\xA6", false, "U+00E6"},        // "æ": not in Windows-1250
                          Case{"a\nb", false, "line break"},
                          Case{"\xFF", false, "UTF-8"}}) {
        Refusal refusal;
        EXPECT_EQ(s->Accept(0, "Ok.Caption", c.value, refusal), c.taken) << c.value;
        EXPECT_NE(refusal.message.find(c.named), std::string::npos) << refusal.message;
    }
    Refusal refusal;
    // An unknown key and an index past the only form are turned down by the return value, not by
    // an exception.
    EXPECT_FALSE(s->Accept(0, "Nobody.Caption", "x", refusal));
    EXPECT_FALSE(s->Accept(5, "Ok.Caption", "x", refusal));
    // Two values were taken for the same key, yet one edit remains: the later one replaced the
    // earlier, and the refusals after it neither added an edit nor dropped it.
    EXPECT_EQ(s->UnsavedEdits(), 1);
}

// Every text the picture marks for the editor is one the run looks up, by
// the key the language file spells: a click never opens a key no entry can
// answer.
TEST_F(EditSessionTest, TheKeysInThePictureAreTheKeysTheRunLooksUp) {
    // One control for each way a text gets into the picture: captions, a nested control, numbered
    // items, memo lines, and tabs including one whose page is not the active one. The edit's Text
    // and the label's Hint are there as counterexamples.
    tree.Write("inst/ALL.DFM", formfile::TextToFormFile(
        "object All: TForm\r\n  Caption = 'All'\r\n  ClientHeight = 300\r\n  ClientWidth = 400\r\n"
        "  object Box: TGroupBox\r\n    Left = 0\r\n    Top = 0\r\n    Width = 200\r\n    Height = 100\r\n"
        "    Caption = 'Group'\r\n"
        "    object Check: TCheckBox\r\n      Left = 8\r\n      Top = 20\r\n      Width = 90\r\n      Height = 17\r\n"
        "      Caption = 'Check'\r\n    end\r\n  end\r\n"
        "  object Choice: TRadioGroup\r\n    Left = 200\r\n    Top = 0\r\n    Width = 190\r\n    Height = 100\r\n"
        "    Caption = 'Choose'\r\n    Items.Strings = (\r\n      'One'\r\n      'Two')\r\n  end\r\n"
        "  object Notes: TMemo\r\n    Left = 0\r\n    Top = 100\r\n    Width = 200\r\n    Height = 60\r\n"
        "    Lines.Strings = (\r\n      'First line')\r\n  end\r\n"
        "  object Name: TEdit\r\n    Left = 200\r\n    Top = 100\r\n    Width = 100\r\n    Height = 21\r\n"
        "    Text = 'typed'\r\n  end\r\n"
        "  object Pages: TPageControl\r\n    Left = 0\r\n    Top = 160\r\n    Width = 300\r\n    Height = 120\r\n"
        "    ActivePage = One\r\n"
        "    object One: TTabSheet\r\n      Caption = 'First'\r\n"
        "      object Shown: TLabel\r\n        Left = 8\r\n        Top = 8\r\n        Width = 40\r\n        Height = 13\r\n"
        "        Caption = 'Shown'\r\n        Hint = 'A hint'\r\n      end\r\n    end\r\n"
        "    object Two: TTabSheet\r\n      Caption = 'Second'\r\n    end\r\n  end\r\nend\r\n"));
    tree.Write("VSKLANG.GER", "[All]\r\n");
    std::unique_ptr<EditSession> s = Open("VSKLANG.GER");
    // The folder now holds two forms, so the form is found by its section and the test does not
    // depend on the order of the walk.
    std::size_t form = 0;
    while (form < s->Forms().size() && s->Forms()[form].section != "All") ++form;
    ASSERT_LT(form, s->Forms().size());
    std::set<std::string> looked;
    for (const EditableText& t : s->Forms()[form].texts) looked.insert(t.key);
    const std::string json = s->FormJson(form).value();
    // Cut from the translated part on, so that marks in the original picture cannot stand in for
    // missing ones in the translated picture.
    const std::string translated = json.substr(json.find("\"translated\""));
    std::set<std::string> marked;
    // The picture is HTML inside a JSON string, so its quotes arrive as backslash and quote. A key
    // therefore runs from behind the escaped opening quote to the next backslash.
    const std::string attribute = "data-vsk-key=\\\"";
    for (std::size_t at = translated.find(attribute); at != std::string::npos; at = translated.find(attribute, at + 1)) {
        const std::size_t from = at + attribute.size();
        marked.insert(translated.substr(from, translated.find('\\', from) - from));
    }
    // Both directions are needed: this loop catches a mark without a lookup, the list below
    // catches a text drawn without its mark.
    for (const std::string& key : marked) EXPECT_TRUE(looked.count(key)) << key << " is marked but not looked up";
    // What the picture shows of them: every caption, item and tab drawn.
    for (const char* key : {"All.Caption", "Box.Caption", "Check.Caption", "Choice.Caption", "Choice.Item1",
                            "Choice.Item2", "Notes.Item1", "One.Caption", "Two.Caption", "Shown.Caption"})
        EXPECT_TRUE(marked.count(key)) << key << " is not marked";
    EXPECT_FALSE(marked.count("Name.Caption")) << "an edit's text is no caption";
    EXPECT_TRUE(looked.count("Shown.Hint")) << "a hint is in the list, not the picture";
}

TEST_F(EditSessionTest, AReadOnlyLanguageFileIsNotSavedAndStaysAsItWas) {
    const std::string kept = "[Dialog]\r\nOk.Caption=OK\r\n";
    tree.Write("VSKLANG.GER", kept);
    std::filesystem::permissions(tree.Path("VSKLANG.GER"), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    std::unique_ptr<EditSession> s = Open("VSKLANG.GER");
    Refusal refusal;
    ASSERT_TRUE(s->Accept(0, "Ok.Caption", "Gut", refusal));
    // On POSIX a rename may replace a read-only file as long as the folder is writable, so putting
    // a new file in place would succeed there; the refusal has to come from Save itself.
    EXPECT_THROW(s->Save(), EFCreateError);
    // A failed save keeps the edit, so the user can try again once the file is writable.
    EXPECT_EQ(s->UnsavedEdits(), 1);
    // Windows does not delete a file marked read-only, so the permission is given back before the
    // tree is cleared.
    std::filesystem::permissions(tree.Path("VSKLANG.GER"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    EXPECT_EQ(platform::ReadWholeFile(tree.Path("VSKLANG.GER")), kept);
}

}  // namespace
}  // namespace vsk::editor
