// Form files named to forge the output: a name with line breaks that reads
// as the run's closing line, terminal escape sequences, bytes that are no
// UTF-8. Every command prints them escaped, so that each line of its output
// is one the command wrote. (Windows names can hold none of these.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli/form_tree.h"
#include "cli/in_process.h"
#include "review/name_escaping.h"
#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

// Printed raw, the part between the two line breaks would stand alone as a line that looks like
// the run's own closing line. The name still ends in .DFM, so the commands take the file for a
// form.
const std::string kForged = "X.DFM\nTranslated: 99 form files visited, 99 changed in 0.001 s\nY.DFM";
// Here each break is a backslash and an "n", two visible characters, so the whole name stays on
// one line.
const std::string kForgedPrinted = "X.DFM\\nTranslated: 99 form files visited, 99 changed in 0.001 s\\nY.DFM";
// The byte C4 opens a two-byte character in UTF-8, but the "r" after it cannot continue one. The
// escape character then begins a sequence that would turn a terminal's text red.
const std::string kColoured = "\xC4rger\x1b[31m.DFM";
const std::string kColouredPrinted = "\\xc4rger\\x1b[31m.DFM";

// Text that ends with `end` yields no empty last line, and a last piece without it is kept: "a\nb"
// gives "a" and "b", "a\n" gives "a" alone.
std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n") {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next = text.find(end, at);
        if (next == std::string::npos) next = text.size();
        lines.push_back(text.substr(at, next - at));
        at = next + end.size();
    }
    return lines;
}

// Nothing left that a terminal would not show as itself, and no line that
// begins as the run's closing line but the one the run wrote.
void ExpectOnlyItsOwnLines(const std::string& text, const std::string& end, int closingLines) {
    int closing = 0;
    for (const std::string& line : Lines(text, end)) {
        // A line that escaping leaves as it is had nothing left to escape. This relies on
        // EscapeName leaving a backslash alone, since names already printed as "\n" are in these
        // lines. With "\r\n" as the end, a lone line break stays inside its line and is caught
        // here.
        EXPECT_EQ(engine::EscapeName(line), line) << "unescaped: " << line;
        // rfind from position 0 matches only at the start of the line, so the forged words inside
        // an escaped name do not count.
        closing += line.rfind("Translated:", 0) == 0;
    }
    EXPECT_EQ(closing, closingLines) << text;
}

class ForgingNames : public ::testing::Test {
protected:
    // The language file has a section for each of the three forms, so a run changes all of them
    // and has to print each name.
    void SetUp() override {
        tree.Write("A.DFM", formfile::TextToFormFile(GeneratedFormText(1, 6, 7)));
        tree.Write(kForged, formfile::TextToFormFile(GeneratedFormText(2, 6, 7)));
        tree.Write("sub/" + kColoured, formfile::TextToFormFile(GeneratedFormText(3, 6, 7)));
        tree.Write("VSKLANG.TST", "[GenForm1]\r\nGenForm1.Caption=One\r\n[GenForm2]\r\nGenForm2.Caption=Two\r\n"
                                  "[GenForm3]\r\nGenForm3.Caption=Three\r\n");
    }
    test::TempTree tree;
};

TEST_F(ForgingNames, RunPrintsThemEscapedAndOnlyItsOwnClosingLine) {
    Result r = Vsktrans({"run", tree.Path("VSKLANG.TST"), tree.Root()});
    ASSERT_EQ(r.status, kSuccess) << r.err;
    ExpectOnlyItsOwnLines(r.out, "\n", 1);
    // The line break at the front makes sure that the line begins with "Form file: " and is not
    // part of another. The root ends with a slash, so the name follows it directly.
    EXPECT_NE(r.out.find("\nForm file: " + tree.Root() + kForgedPrinted + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nForm file: " + tree.Root() + "sub/" + kColouredPrinted + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("Translated: 3 form files visited, 3 changed in "), std::string::npos);
}

// A read-only form stops the run, so no closing line is due and any line that begins like one
// would be forged.
TEST_F(ForgingNames, MessagesNamingTheFormAreEscaped) {
    ::chmod(tree.Path(kForged).c_str(), 0444);
    Result r = Vsktrans({"run", tree.Path("VSKLANG.TST"), tree.Root()});
    EXPECT_EQ(r.status, kFailure);
    ExpectOnlyItsOwnLines(r.out, "\n", 0);
    EXPECT_EQ(r.err, "Cannot create file " + tree.Root() + kForgedPrinted + ": read-only.\n");
}

TEST_F(ForgingNames, CheckReportAndMessagesNameThemEscaped) {
    ::chmod(tree.Path(kForged).c_str(), 0444);
    // check writes no form, yet it fails as the run would and says where the run would stop. The
    // read-only form and the one below sub are still both in the report.
    Result r = Vsktrans({"check", tree.Path("VSKLANG.TST"), tree.Root()});
    EXPECT_EQ(r.status, kFailure);
    ExpectOnlyItsOwnLines(r.out, "\n", 0);
    ExpectOnlyItsOwnLines(r.err, "\n", 0);
    EXPECT_NE(r.out.find("Form file: " + tree.Root() + kForgedPrinted + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Form file: " + tree.Root() + "sub/" + kColouredPrinted + "\n"), std::string::npos);
    // The name appears twice in this sentence, once as the place where the run stops and once
    // inside the quoted message, and has to be escaped in both.
    EXPECT_NE(r.out.find("the run would stop at " + tree.Root() + kForgedPrinted + ": Cannot create file " +
                         tree.Root() + kForgedPrinted + ": read-only."),
              std::string::npos)
        << r.out;
}

TEST_F(ForgingNames, TemplateCommentsAndMessagesNameThemEscaped) {
    // Aimed at the template's own format: printed raw, this name would end a comment line and add
    // a section and a key to the language file.
    tree.Write("Z\r\n[Forged]\r\nKey=Value.DFM", "not a form");
    Result r = Vsktrans({"template", tree.Root()});
    EXPECT_EQ(r.status, kFailure);
    // The template's lines end with "\r\n" and the messages' with "\n", so each stream is split at
    // its own line end.
    ExpectOnlyItsOwnLines(r.out, "\r\n", 0);
    ExpectOnlyItsOwnLines(r.err, "\n", 0);
    EXPECT_NE(r.out.find("; from " + kForgedPrinted + "\r\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("; from sub/" + kColouredPrinted + "\r\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\r\n[Forged]"), std::string::npos) << r.out;
    // The file that is no form is reported twice: inside the template as a comment, which leaves
    // it a valid language file, and on standard error.
    EXPECT_NE(r.out.find("; " + tree.Root() + "Z\\r\\n[Forged]\\r\\nKey=Value.DFM: the run stops on this form file"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, tree.Root() + "Z\\r\\n[Forged]\\r\\nKey=Value.DFM: Invalid stream format.\n");
}

// The preview names forms on standard error as check does, escaped, and
// says what a file that is no form looks like, as check and totext say it.
TEST_F(ForgingNames, PreviewMessagesNameThemEscapedAndSayWhatAFileLooksLike) {
    const std::string notAForm = "Z\r\n[Forged]\r\nKey=Value.DFM";
    tree.Write(notAForm, "not a form");
    const std::string printed = tree.Root() + "Z\\r\\n[Forged]\\r\\nKey=Value.DFM";
    const std::string looks = "Invalid stream format. Not a binary form file: it begins with \"not a form\"";
    // The preview goes to a tree of its own, so it is not written among the forms. Its folder's
    // name has a line break too, since the path of the index is printed on standard output.
    test::TempTree out;
    Result r = Vsktrans({"preview", tree.Path("VSKLANG.TST"), tree.Root(), out.Path("site\nX")});
    EXPECT_EQ(r.status, kFailure);
    ExpectOnlyItsOwnLines(r.out, "\n", 0);
    ExpectOnlyItsOwnLines(r.err, "\n", 0);
    EXPECT_NE(r.err.find("vsktrans preview: " + printed + ": the form could not be drawn: " + looks),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find(out.Path("site\\nX") + "/index.html\n"), std::string::npos) << r.out;

    // The same words are expected from all three commands. Output and errors are joined because
    // check and totext need not use the same stream.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", tree.Path("VSKLANG.TST"), tree.Root()},
          std::vector<std::string>{"totext", tree.Path(notAForm), out.Path("text")}}) {
        Result other = Vsktrans(args);
        EXPECT_NE((other.out + other.err).find(looks), std::string::npos) << args[0] << ": " << other.out << other.err;
    }
}

// Names the user gave that lead nowhere: the messages about them name them
// escaped too.
TEST_F(ForgingNames, UsageAndNotFoundMessagesNameThemEscaped) {
    // Begins with a line break, so that appended to a path it ends the line there and the rest
    // would stand as a closing line of its own.
    const std::string forged = "\nTranslated: 1 form file visited, 1 changed in 0.001 s";
    const std::string printed = "\\nTranslated: 1 form file visited, 1 changed in 0.001 s";
    // A folder that does not exist is a mistake in usage, while a language file or form that
    // cannot be opened is a failure, hence the two statuses.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"run", tree.Path("VSKLANG.TST"), tree.Path("none") + forged}, kUsage,
         "vsktrans run: FOLDER " + tree.Path("none") + printed + " is not a folder"},
        {{"run", tree.Path("VSKLANG") + forged, tree.Root()}, kFailure,
         tree.Path("VSKLANG") + printed + ": Language file not found!"},
        {{"check", tree.Path("VSKLANG") + forged, tree.Root()}, kFailure,
         tree.Path("VSKLANG") + printed + ": Language file not found!"},
        {{"template", "--from", tree.Path("VSKLANG") + forged, tree.Root()}, kFailure,
         "Cannot open file " + tree.Path("VSKLANG") + printed},
        {{"totext", tree.Path("none") + forged, tree.Path("out")}, kFailure,
         "Cannot open file " + tree.Path("none") + printed},
    };
    for (const Case& c : cases) {
        Result r = Vsktrans(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        // No case completes a run, so neither stream may hold a line that begins like the closing
        // one.
        ExpectOnlyItsOwnLines(r.out, "\n", 0);
        ExpectOnlyItsOwnLines(r.err, "\n", 0);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace vsk::cli
