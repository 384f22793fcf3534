#include "editor/edit_session.h"

#include <gtest/gtest.h>

#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/test_tree.h"
#include "preview/fixed_width_measure.h"

namespace vsk::editor {
namespace {

class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Write("inst/DIALOG.DFM", formfile::TextToFormFile(
            "object Dialog: TForm\r\n  Caption = 'Options'\r\n  ClientHeight = 100\r\n  ClientWidth = 200\r\n"
            "  object Ok: TButton\r\n    Left = 8\r\n    Top = 60\r\n    Width = 75\r\n    Height = 25\r\n"
            "    Caption = 'OK'\r\n  end\r\nend\r\n"));
        std::filesystem::create_directories(tree.Path("work"));
    }
    std::unique_ptr<EditSession> Open(const std::string& languageFile) {
        return std::make_unique<EditSession>(tree.Path(languageFile), tree.Path("inst"), EditSettings{}, measure,
                                             tree.Path("work"));
    }

    test::TempTree tree;
    preview::test::FixedWidthMeasure measure;
};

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
    EXPECT_NE(bytes.find(";~ source: OK\r\nOk.Caption=Gut\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(";~ source: Options\r\nDialog.Caption=Options\r\n"), std::string::npos) << bytes;
    EXPECT_FALSE(s->StartedFromTemplate());
}

TEST_F(EditSessionTest, ALanguageFileTheRunWouldRefuseIsRefused) {
    // U+0150 in a UTF-8 file for German (Windows-1252).
    tree.Write("VSKLANG.GER", "[Dialog]\r\nOk.Caption=Gr\xC3\xBC\xC3\x9F\xC5\x90\r\n");
    EXPECT_THROW(Open("VSKLANG.GER"), EEncodingError);
}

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
    EXPECT_FALSE(s->Accept(0, "Nobody.Caption", "x", refusal));
    EXPECT_FALSE(s->Accept(5, "Ok.Caption", "x", refusal));
    EXPECT_EQ(s->UnsavedEdits(), 1);
}

TEST_F(EditSessionTest, AReadOnlyLanguageFileIsNotSavedAndStaysAsItWas) {
    const std::string kept = "[Dialog]\r\nOk.Caption=OK\r\n";
    tree.Write("VSKLANG.GER", kept);
    std::filesystem::permissions(tree.Path("VSKLANG.GER"), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    std::unique_ptr<EditSession> s = Open("VSKLANG.GER");
    Refusal refusal;
    ASSERT_TRUE(s->Accept(0, "Ok.Caption", "Gut", refusal));
    EXPECT_THROW(s->Save(), EFCreateError);
    EXPECT_EQ(s->UnsavedEdits(), 1);
    std::filesystem::permissions(tree.Path("VSKLANG.GER"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    EXPECT_EQ(platform::ReadWholeFile(tree.Path("VSKLANG.GER")), kept);
}

}  // namespace
}  // namespace vsk::editor
