// Forms translated before hold translations where the language files record
// their sources: a run over them must translate them into another language,
// and only a text that is neither the source nor a known translation of it
// is held back as changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/in_process.h"
#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

const char* const kForm =
    "object MainForm: TMainForm\r\n  Caption = 'Customers'\r\n"
    "  object Save: TButton\r\n    Caption = 'Save'\r\n  end\r\n"
    "  object Close: TButton\r\n    Caption = 'Close'\r\n  end\r\nend\r\n";

// A language file as a template makes it: every entry with its source.
std::string Language(const std::string& customers, const std::string& save, const std::string& close) {
    return ";~ code page: 1252\r\n[MainForm]\r\n;~ source: Customers\r\nMainForm.Caption=" + customers +
           "\r\n;~ source: Save\r\nSave.Caption=" + save + "\r\n;~ source: Close\r\nClose.Caption=" + close + "\r\n";
}

class TranslatedBefore : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Write("inst/MAIN.DFM", formfile::TextToFormFile(kForm));
        tree.Write("inst/VSKLANG.GER", Language("Kunden", "Speichern", "Schliessen"));
        tree.Write("inst/VSKLANG.DK", Language("Kunder", "Gem", "Luk"));
    }
    std::string Captions() {
        const std::string text = formfile::FormFileToText(tree.Read("inst/MAIN.DFM"));
        std::string captions;
        for (std::size_t at = 0; (at = text.find("Caption = '", at)) != std::string::npos; at += 11)
            captions += text.substr(at + 11, text.find('\'', at + 11) - at - 11) + " ";
        return captions;
    }
    Result Run(const std::string& language, std::vector<std::string> options = {}) {
        std::vector<std::string> args{"run"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(tree.Path(language));
        args.push_back(tree.Path("inst"));
        return Vsktrans(args);
    }
    test::TempTree tree;
};

TEST_F(TranslatedBefore, AnotherLanguageAndAMendedValueAreWritten) {
    ASSERT_EQ(Run("inst/VSKLANG.GER").status, kSuccess);
    EXPECT_EQ(Captions(), "Kunden Speichern Schliessen ");
    // Into another language: the German texts are the German file's
    // translations of the recorded sources.
    Result danish = Run("inst/VSKLANG.DK");
    EXPECT_EQ(danish.status, kSuccess);
    EXPECT_EQ(danish.out.find("Held back"), std::string::npos) << danish.out;
    EXPECT_EQ(Captions(), "Kunder Gem Luk ");
    // check says what the run does: translated, nothing to review or changed.
    Result check = Vsktrans({"check", tree.Path("inst/VSKLANG.DK"), tree.Path("inst")});
    EXPECT_NE(check.out.find("3 translated"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("0 to review"), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find("sources changed"), std::string::npos) << check.out;
    // A value mended in the file that translated the forms: the form's old
    // value is in no file any more, so nothing tells it from a changed
    // source; the run holds it back and names the option that writes it.
    tree.Write("inst/VSKLANG.DK", Language("Kunder", "Gem nu", "Luk"));
    Result mended = Run("inst/VSKLANG.DK");
    EXPECT_NE(mended.out.find("Held back for review: 1 translation"), std::string::npos) << mended.out;
    EXPECT_EQ(Captions(), "Kunder Gem Luk ");
    EXPECT_EQ(Run("inst/VSKLANG.DK", {"--use-changed"}).status, kSuccess);
    EXPECT_EQ(Captions(), "Kunder Gem nu Luk ");
}

TEST_F(TranslatedBefore, ATextNoFileTranslatesItToIsStillAChangedSource) {
    // A new version: Save became "Save all", which no file gives.
    std::string changed = kForm;
    changed.replace(changed.find("'Save'"), 6, "'Save all'");
    tree.Write("inst/MAIN.DFM", formfile::TextToFormFile(changed));
    Result r = Run("inst/VSKLANG.GER");
    EXPECT_EQ(Captions(), "Kunden Save all Schliessen ");
    EXPECT_NE(r.out.find("Held back for review: 1 translation"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Save.Caption (line 6)"), std::string::npos) << r.out;
}

TEST_F(TranslatedBefore, AFileOfAnotherNameIsNotAskedAndTheAdviceSaysWhatToDo) {
    // The forms translated by a file the folder does not hold by a
    // language's name: nothing tells that their texts are translations.
    tree.Write("S.FR", Language("Clients", "Enregistrer", "Fermer"));
    ASSERT_EQ(Run("S.FR").status, kSuccess);
    Result r = Run("inst/VSKLANG.DK");
    EXPECT_EQ(Captions(), "Clients Enregistrer Fermer ");
    EXPECT_NE(r.out.find("Held back for review: 3 translations"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("or run with --use-changed, as over forms that hold another translation already"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Run("inst/VSKLANG.DK", {"--use-changed"}).status, kSuccess);
    EXPECT_EQ(Captions(), "Kunder Gem Luk ");
}

}  // namespace
}  // namespace vsk::cli
