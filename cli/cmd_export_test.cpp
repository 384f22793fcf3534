#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli.h"
#include "cli/exchange_test_tree.h"
#include "cli/in_process.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

TEST(ExportCommand, PoAndXliffGoOutAndComeBackSoThatTheRunMakesTheSameForms) {
    Translated t;
    ASSERT_GT(t.translated, 10);
    ASSERT_GT(t.toReview, 0);
    const auto expected = RunOnCopy(t, t.work.Path("VSKLANG.GER"), t.work.Path("expected"));
    for (const char* format : {"po", "xliff"}) {
        SCOPED_TRACE(format);
        const std::string exported = t.work.Path(std::string("out.") + format);
        Result e = Vsktrans({"export", "--format", format, t.work.Path("VSKLANG.GER"), t.folder, exported});
        ASSERT_EQ(e.status, kSuccess) << e.err;
        EXPECT_NE(e.err.find(std::to_string(t.translated) + " translated, " + std::to_string(t.toReview) + " to review, " +
                             std::to_string(t.untranslated) + " still to translate"),
                  std::string::npos)
            << e.err;
        const std::string imported = t.work.Path(std::string("back-") + format + "/VSKLANG.GER");
        fs::create_directories(fs::path(imported).parent_path());
        Result i = Vsktrans({"import", exported, t.folder, imported});
        ASSERT_EQ(i.status, kSuccess) << i.err;
        EXPECT_NE(i.err.find(std::to_string(t.translated) + " translated, " + std::to_string(t.toReview) + " to review"),
                  std::string::npos)
            << i.err;
        EXPECT_TRUE(RunOnCopy(t, imported, t.work.Path(std::string("run-") + format)) == expected);
        // What stays to review is still so: a check of the imported file finds it.
        Result c = Vsktrans({"check", "--json", imported, t.folder});
        EXPECT_NE(c.out.find("\"sourceChanged\""), std::string::npos);
    }
}

}  // namespace
}  // namespace vsk::cli
