// `vsktrans edit` on the command line: what it refuses before it serves.
#include <gtest/gtest.h>

#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

// Each case has to be refused before the server runs: an accepted one would go on serving and not
// return to the test.
TEST(CmdEdit, RefusesWhatItCannotServe) {
    test::TempTree tree;
    tree.Write("inst/F.DFM", formfile::TextToFormFile("object F: TForm\r\n  Caption = 'F'\r\nend\r\n"));
    tree.Write("VSKLANG.GER", "[F]\r\n");
    const std::string lang = tree.Path("VSKLANG.GER"), folder = tree.Path("inst");
    // `what` only labels a failed expectation; `says` is a part of the error text, not the whole
    // of it.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // The port rows fail at different tests: 0 lies below the range, 65536 has five digits but is
    // one too high, and x1 is no number. The last row passes a folder that exists as the language
    // file, so it ends as a failure and not as wrong usage.
    const std::vector<Case> cases = {
        {"nothing", {"edit"}, kUsage, "needs the language file and the folder"},
        {"one operand", {"edit", lang}, kUsage, "needs the language file and the folder"},
        {"port 0", {"edit", "--port", "0", lang, folder}, kUsage, "from 1 to 65535"},
        {"a port too high", {"edit", "--port=65536", lang, folder}, kUsage, "from 1 to 65535"},
        {"no port number", {"edit", "--port", "x1", lang, folder}, kUsage, "from 1 to 65535"},
        {"--port last", {"edit", lang, folder, "--port"}, kUsage, "--port needs N"},
        {"an unknown option", {"edit", "--listen-anywhere", lang, folder}, kUsage, "unknown option --listen-anywhere"},
        {"an unknown code page", {"edit", "--code-page", "437", lang, folder}, kUsage, "unknown code page"},
        {"no folder", {"edit", lang, tree.Path("missing")}, kUsage, "missing"},
        {"the language file a folder", {"edit", folder, folder}, kFailure, "Language file not found"},
    };
    for (const Case& c : cases) {
        const Result r = Vsktrans(c.args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
        // An accepted call prints its address on standard output first, so empty output shows that
        // no case got that far.
        EXPECT_TRUE(r.out.empty()) << c.what << ": " << r.out;
    }
}

}  // namespace
}  // namespace vsk::cli
