// `check` and `template` made by root over a folder that an unprivileged
// user may write, and that user swapping their folder for a link to a folder
// of root's alone while the command reads the tree. As in the run's attack
// tests, the fault-injecting file layer makes the moment certain, and the
// user's act is made by a child process that has given up root for "nobody".
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "review/dry_run.h"
#include "review/language_template.h"
#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/failing_file_system.h"
#include "platform/files.h"
#include "platform/test_tree.h"
#include "platform/test_unprivileged_user.h"

namespace vsk::engine {
namespace {

namespace fs = std::filesystem;

using test::AsNobody;

std::string WhyNoUnprivilegedUser() { return test::WhyNoUnprivilegedUser("root's command"); }

std::string FormWithCaption(const std::string& name, const std::string& caption) {
    return formfile::TextToFormFile("object " + name + ": T" + name + "\r\n  Caption = '" + caption + "'\r\nend\r\n");
}

enum class Command { Check, Template };

struct Attack {
    const char* name;
    Command command;
    const char* moment;  // the call before which the user acts, on their folder or form
    bool putBack = false;  // and puts their folder back at the next call, if any
};

const Attack kAttacks[] = {
    {"CheckBeforeTheListing", Command::Check, "list"},
    {"CheckBeforeTheFormIsOpened", Command::Check, "open"},
    // After the form was read: the check asks whether a run could write it.
    {"CheckBeforeTheReplacementIsProbed", Command::Check, "probe-replace"},
    // ... and back in place before the walk uses the folder again: the probe
    // must not have answered for root's read-only form elsewhere.
    {"CheckWhileTheReplacementIsProbed", Command::Check, "probe-replace", true},
    {"TemplateBeforeTheListing", Command::Template, "list"},
    {"TemplateBeforeTheFormIsOpened", Command::Template, "open"},
};

// The folder writable by every user, root's form at its top, "shared/" that
// every user may write with the user's own folder "shared/mine/" holding a
// form of theirs; outside, root's folder that nobody else may enter, with a
// form of the same name whose caption must never come out.
class ReadingAttacked : public ::testing::TestWithParam<Attack> {
protected:
    void SetUp() override {
        if (std::string why = WhyNoUnprivilegedUser(); !why.empty()) GTEST_SKIP() << why;
        tree.Write("VSKLANG.TST", "[About]\r\nAbout.Caption=Translated by root\r\n");
        tree.Write("TOP.DFM", FormWithCaption("Top", "of root"));
        tree.Write("shared/mine/ABOUT.DFM", FormWithCaption("About", "of the user"));
        // Its section name would come out in the report, its caption in a template.
        outside.Write("ABOUT.DFM", FormWithCaption("SECRETFORM", "SECRET of root"));
        ::chmod(outside.Path("ABOUT.DFM").c_str(), 0444);
        ::chmod(tree.Root().c_str(), 0777);
        ::chmod(tree.Path("shared").c_str(), 0777);
        test::GiveToNobody(tree.Path("shared/mine"));
        test::GiveToNobody(tree.Path("shared/mine/ABOUT.DFM"));
        ::chmod(outside.Root().c_str(), 0700);
    }
    test::TempTree tree, outside;
    platform::FailingFileSystem files;
};

TEST_P(ReadingAttacked, AFolderSwappedForALinkStopsTheCommandBeforeAnythingThereIsRead) {
    const Attack& attack = GetParam();
    const std::string mine = tree.Path("shared/mine/");
    const std::string call = std::string(attack.moment) + " " + (attack.moment == std::string("list") ? mine : mine + "ABOUT.DFM");
    bool acted = false, putBack = false;
    files.BeforeEachCall([&](const std::string& c) {
        if (acted && attack.putBack && !putBack) {
            putBack = AsNobody([&] {
                fs::remove(tree.Path("shared/mine"));
                fs::rename(tree.Path("shared/mine.old"), tree.Path("shared/mine"));
            });
        }
        if (c != call || acted) return;
        acted = AsNobody([&] {
            fs::rename(tree.Path("shared/mine"), tree.Path("shared/mine.old"));
            fs::create_directory_symlink(outside.Root(), tree.Path("shared/mine"));
        });
    });
    std::string output;
    try {
        if (attack.command == Command::Check) {
            DryRunSettings settings;
            settings.files = &files;
            settings.tempFolder = tree.Root();
            output = ReportAsText(DryRun(tree.Path("VSKLANG.TST"), tree.Root(), settings));
        } else {
            output = MakeLanguageTemplate(tree.Root(), &files).text;
        }
        ADD_FAILURE() << "the command completed:\n" << output;
    } catch (const EFolderChanged& e) {
        EXPECT_EQ(e.Message(), "The folder " + mine + " was moved or replaced during the translation");
    }
    EXPECT_TRUE(acted) << "the user could not swap the folder";
    EXPECT_EQ(output.find("SECRET"), std::string::npos);
    EXPECT_EQ(output.find("read-only"), std::string::npos);
    EXPECT_EQ(files.OpenStreams(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachCommandAndMoment, ReadingAttacked, ::testing::ValuesIn(kAttacks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsk::engine
