// A failure's message says why, as the tools beside it do: the class
// library's text first, then the file and the system's reason, and what to
// run instead where the input is the other kind of form file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

// Each case is one command line that must fail, run in this process with its whole error output
// compared to the expected text. All cases share one temporary tree, which holds a form as text,
// the same form in binary, and a language file. The cases pass a missing file, a folder, or one of
// these files where another kind belongs.
TEST(FailureReasons, TheMessageNamesTheFileAndWhy) {
    test::TempTree tree;
    // The last case quotes this text in its message, each CR LF shown as #13#10, so a change here
    // changes the expected message too.
    const std::string text = "object F: TF\r\nend\r\n";
    tree.Write("F.TXT", text);
    tree.Write("F.DFM", formfile::TextToFormFile(text));
    // The byte order mark and the comment come before the first section, so the file must be
    // recognised as a language file although it does not begin with a heading.
    tree.Write("L.INI", "\xEF\xBB\xBF; a language file\r\n[F]\r\nF.Caption=Offen\r\n");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"totext", tree.Path("NOFORM.DFM"), tree.Path("out.txt")},
         "Cannot open file " + tree.Path("NOFORM.DFM") + ": " + vsk::test::NoSuchFileReason() + ".\n"},
        {{"translate-text", tree.Root(), tree.Path("F.TXT"), tree.Path("out.txt")},
         "Cannot open file " + tree.Root() + ": " + vsk::test::FolderAsFileReason() + ".\n"},
        {{"tobinary", tree.Path("F.DFM"), tree.Path("out.dfm")},
         "OBJECT expected on line 1 of " + tree.Path("F.DFM") +
             ". It is a binary form file, not a form's text form. vsktrans totext makes its text form.\n"},
        {{"translate-text", tree.Path("L.INI"), tree.Path("F.DFM"), tree.Path("out.txt")},
         "OBJECT expected on line 1 of " + tree.Path("F.DFM") +
             ". It is a binary form file, not a form's text form. vsktrans totext makes its text form.\n"},
        {{"translate-text", tree.Path("F.TXT"), tree.Path("L.INI"), tree.Path("out.txt")},
         "OBJECT expected on line 1 of " + tree.Path("L.INI") +
             ". It looks like a language file, not a form's text form. The language file comes first: vsktrans "
             "translate-text LANGUAGE_FILE IN OUT.\n"},
        {{"totext", tree.Path("F.TXT"), tree.Path("out.txt")},
         "Invalid stream format. Not a binary form file: it begins with \"object F: TF#13#10end#13#10\" (a form's "
         "text form). vsktrans tobinary makes a binary form file of it.\n"},
    };
    for (const auto& c : cases) {
        // Three cases share the name translate-text; the compared messages tell those apart.
        SCOPED_TRACE(c.args[0]);
        const Result r = Vsktrans(c.args);
        EXPECT_EQ(r.status, kFailure);
        // Compared whole, so an extra line or a lost line feed fails as well.
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
}  // namespace vsk::cli
