#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli/in_process.h"
#include "platform/test_tree.h"
#include "preview/text_measure.h"

namespace vsk::cli {
namespace {

// Each case of the table comes out as its line number, the width this
// system measures, the font's height, ascent and internal leading and the
// face that measured it; "\xHH" is a byte of the
// case's code page.
TEST(MeasureTextCommand, PrintsEachCasesWidth) {
    test::TempTree tree;
    tree.Write("T.TSV", "# a comment\r\n\r\nArial\t-11\t-\t1252\tOK\r\n"
                        "MS Sans Serif\t-11\tbi\t1250\t\\xc1rv\\xedz \\\\ t\\xfbr\\xf5\n");
    Result r = Vsktrans({"measure-text", tree.Path("T.TSV")});
    ASSERT_EQ(r.status, kSuccess) << r.err;
    auto measure = preview::MakeSystemTextMeasure();
    preview::FontSpec arial;
    arial.name = "Arial";
    preview::FontSpec sans;
    sans.bold = sans.italic = true;
    sans.codePage = engine::CodePage::Windows1250;
    const auto metrics = [&](const preview::FontSpec& f) {
        preview::FontMetrics m = measure->Metrics(f);
        return std::to_string(m.height) + "\t" + std::to_string(m.ascent) + "\t" + std::to_string(m.internalLeading);
    };
    EXPECT_EQ(r.out, "3\t" + std::to_string(measure->LineWidth(arial, "OK")) + "\t" + metrics(arial) + "\t" +
                         measure->FaceUsed(arial) + "\n" + "4\t" +
                         std::to_string(measure->LineWidth(sans, "\xC1rv\xEDz \\ t\xFBr\xF5")) + "\t" + metrics(sans) +
                         "\t" + measure->FaceUsed(sans) + "\n");
}

// A line the table cannot mean is named with its number, and ends the command.
TEST(MeasureTextCommand, ABadLineIsNamed) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"Arial\t-11\t-\t1252", "expected FONT, HEIGHT, STYLE, CODE PAGE and TEXT"},
        {"Arial\t-1x\t-\t1252\tOK", "the height -1x is no whole number"},
        {"Arial\t-11\tbold\t1252\tOK", "the style bold is not made of b, i, u, s"},
        {"Arial\t-11\t-\t437\tOK", "the code page 437 is not 1250, 1251 or 1252"},
        {"Arial\t-11\t-\t1252\tO\\K", "the text holds a backslash"},
        {"Arial\t-11\t-\t1252\tO\\xZZ", "the text holds a backslash"},
    };
    for (const Case& c : cases) {
        test::TempTree tree;
        tree.Write("T.TSV", std::string("# first\n") + c.line + "\n");
        Result r = Vsktrans({"measure-text", tree.Path("T.TSV")});
        EXPECT_EQ(r.status, kFailure) << c.line;
        EXPECT_NE(r.err.find(tree.Path("T.TSV") + ": line 2: " + c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(Vsktrans({"measure-text"}).status, kUsage);
    // A tool for the tests: not in the help.
    EXPECT_EQ(Vsktrans({"--help"}).out.find("measure-text"), std::string::npos);
}

}  // namespace
}  // namespace vsk::cli
