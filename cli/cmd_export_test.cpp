/*
 * Sends language files out through the export command, brings them back through import, and checks
 * that nothing a translator wrote is lost on the way. Both commands run in process, and each step
 * reads the file the step before it wrote. That is why a command's status is asserted: after a
 * failure the later steps would have nothing to read. The first test compares the forms that a run
 * makes from the language file before and after the trip, while the others look for exact lines in
 * the exchange file or the returned language file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "cli/cli.h"
#include "cli/exchange_test_tree.h"
#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/files.h"
#include "platform/test_tree.h"
#include "platform/test_under_wine.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

// Wine, which the Windows build's tests run under, has an XmlLite of its own.
using test::UnderWine;

TEST(ExportCommand, PoAndXliffGoOutAndComeBackSoThatTheRunMakesTheSameForms) {
    Translated t;
    // With no translated entries, or none to review, the counts and the last check below would
    // prove nothing.
    ASSERT_GT(t.translated, 10);
    ASSERT_GT(t.toReview, 0);
    // Made once from the language file as it was before any export, so both formats are held to
    // the same forms.
    const auto expected = RunOnCopy(t, t.work.Path("VSKLANG.GER"), t.work.Path("expected"));
    for (const char* format : {"po", "xliff"}) {
        SCOPED_TRACE(format);
        // Only the XLIFF round is passed over; the PO round still runs under Wine. The std::string
        // is needed because == on two char pointers would compare addresses.
        if (std::string(format) == "xliff" && UnderWine()) {
            // Its XmlLite read one character near line 9,936 of this file as
            // U+FFFD (the smaller files of the other tests it reads right).
            std::cout << "under Wine the XLIFF of the corpus is not read back: Wine's XmlLite breaks a character\n";
            continue;
        }
        const std::string exported = t.work.Path(std::string("out.") + format);
        Result e = Vsktrans({"export", "--format", format, t.work.Path("VSKLANG.GER"), t.folder, exported});
        ASSERT_EQ(e.status, kSuccess) << e.err;
        // The summary is read from the error stream, where import writes its own as well.
        EXPECT_NE(e.err.find(std::to_string(t.translated) + " translated, " + std::to_string(t.toReview) + " to review, " +
                             std::to_string(t.untranslated) + " still to translate"),
                  std::string::npos)
            << e.err;
        // Each format gets a folder of its own, so the file can keep the name VSKLANG.GER: import
        // looks at the output's name when it chooses the code page.
        const std::string imported = t.work.Path(std::string("back-") + format + "/VSKLANG.GER");
        fs::create_directories(fs::path(imported).parent_path());
        Result i = Vsktrans({"import", exported, t.folder, imported});
        ASSERT_EQ(i.status, kSuccess) << i.err;
        EXPECT_NE(i.err.find(std::to_string(t.translated) + " translated, " + std::to_string(t.toReview) + " to review"),
                  std::string::npos)
            << i.err;
        // Compared inside EXPECT_TRUE, so a mismatch reports only that the two differ and does not
        // print the forms.
        EXPECT_TRUE(RunOnCopy(t, imported, t.work.Path(std::string("run-") + format)) == expected);
        // What stays to review is still so: a check of the imported file finds it.
        Result c = Vsktrans({"check", "--json", imported, t.folder});
        // Only the finding is looked for; the status of check is not tested here.
        EXPECT_NE(c.out.find("\"sourceChanged\""), std::string::npos);
    }
}

// The marks a translator puts on entries go out as the tools' own and come back.
TEST(ExportCommand, CommentsKeptAndToReviewEntriesGoOutAndComeBack) {
    test::TempTree tree;
    // Three captions, one for each state an entry is given below: A is kept, B translated and C to
    // review.
    tree.Write("forms/A.DFM", formfile::TextToFormFile("object A: TA\r\n  Caption = 'Vesko'\r\n"
                                                       "  object B: TButton\r\n    Caption = 'Open'\r\n  end\r\n"
                                                       "  object C: TButton\r\n    Caption = 'Close'\r\n  end\r\nend\r\n"));
    // The marks decide the counts expected below: "kept" on Vesko gives 1 kept, Auf with only its
    // source gives 1 translated, and "fuzzy" on Zu gives 1 to review, which leaves 0 still to
    // translate.
    const std::string marked = "[A]\r\n;~ kept\r\n;~ source: Vesko\r\nA.Caption=Vesko\r\n"
                               "; the customers' word\r\n;~ source: Open\r\nB.Caption=Auf\r\n"
                               ";~ fuzzy\r\n;~ source: Close\r\nC.Caption=Zu\r\n";
    tree.Write("VSKLANG.GER", marked);
    for (const char* format : {"po", "xliff"}) {
        SCOPED_TRACE(format);
        const std::string out = tree.Path(std::string("out.") + format);
        Result e = Vsktrans({"export", "--format", format, tree.Path("VSKLANG.GER"), tree.Path("forms"), out});
        ASSERT_EQ(e.status, kSuccess) << e.err;
        EXPECT_NE(e.err.find("1 translated, 1 to review, 0 still to translate, 1 kept"), std::string::npos) << e.err;
        fs::create_directories(tree.Path(format));
        Result i = Vsktrans({"import", out, tree.Path("forms"), tree.Path(std::string(format) + "/VSKLANG.GER")});
        ASSERT_EQ(i.status, kSuccess) << i.err;
        EXPECT_NE(i.err.find("1 translated, 1 to review, 0 still to translate, 1 kept"), std::string::npos) << i.err;
        const std::string back = platform::ReadWholeFile(tree.Path(std::string(format) + "/VSKLANG.GER"));
        // Each entry is searched for together with its marks as one block, so a mark that strayed
        // to a neighbour fails the test. The blocks are searched separately, so their order in the
        // file is left open.
        for (const char* lines : {";~ kept\r\n;~ source: Vesko\r\nA.Caption=Vesko\r\n",
                                  "; the customers' word\r\n;~ source: Open\r\nB.Caption=Auf\r\n",
                                  ";~ fuzzy\r\n;~ source: Close\r\nC.Caption=Zu\r\n"})
            EXPECT_NE(back.find(lines), std::string::npos) << lines << "\n" << back;
    }
}

// The language file's header (a translator's comment lines before its first
// section) has a place in a PO: the comments above its header entry, which
// gettext's tools keep. It comes back once, however often it goes round.
TEST(ExportCommand, TheLanguageFilesHeaderGoesRoundInThePo) {
    test::TempTree tree;
    tree.Write("forms/A.DFM", formfile::TextToFormFile("object A: TA\r\n  Caption = 'Vesko'\r\nend\r\n"));
    tree.Write("VSKLANG.GER", ";~ code page: 1252\r\n; Translated by Anna Berg, 2026\r\n; glossary: team.tmx\r\n"
                              "[A]\r\n;~ source: Vesko\r\nA.Caption=Vesko-Kunden\r\n");
    std::string file = tree.Path("VSKLANG.GER");
    // The second round exports what the first one imported, because `file` is moved on to the
    // returned file. A header that was added anew on each trip would show up doubled here.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const std::string po = tree.Path("out" + std::to_string(round) + ".po");
        Result e = Vsktrans({"export", "--format", "po", file, tree.Path("forms"), po});
        ASSERT_EQ(e.status, kSuccess) << e.err;
        const std::string exported = platform::ReadWholeFile(po);
        // The text searched for runs from the end of the line above to the empty msgid, so the
        // translator's two lines must stand directly over the header entry with nothing in
        // between.
        EXPECT_NE(exported.find("import.\n# Translated by Anna Berg, 2026\n# glossary: team.tmx\nmsgid \"\"\n"),
                  std::string::npos)
            << exported;
        fs::create_directories(tree.Path(std::to_string(round)));
        file = tree.Path(std::to_string(round) + "/VSKLANG.GER");
        Result i = Vsktrans({"import", po, tree.Path("forms"), file});
        ASSERT_EQ(i.status, kSuccess) << i.err;
        const std::string back = platform::ReadWholeFile(file);
        const std::string header = "obsolete.\r\n; Translated by Anna Berg, 2026\r\n; glossary: team.tmx\r\n\r\n[A]\r\n";
        const std::size_t at = back.find(header);
        EXPECT_NE(at, std::string::npos) << back;
        // The search starts behind the header just found, so a hit would be a second copy.
        EXPECT_EQ(back.find("; Translated by", at + header.size()), std::string::npos) << back;
    }
}

}  // namespace
}  // namespace vsk::cli
