#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "cli/cli.h"
#include "cli/form_tree.h"
#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "cli/in_process.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

// Every entry of a tree with its content, so that new files show too.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root))
        entries[e.path().string()] = e.is_regular_file() ? platform::ReadWholeFile(e.path().string()) : "(folder)";
    return entries;
}

TEST(TemplateCommand, UsageErrors) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{"template"}, {"template", ""}, {"template", "a", "b"}}) {
        Result r = Vsktrans(args);
        EXPECT_EQ(r.status, kUsage);
        EXPECT_NE(r.err.find("usage: vsktrans template FOLDER"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

TEST(TemplateCommand, WritesTheTemplateAndChangesNothing) {
    test::TempTree tree;
    tree.Write("A.DFM", formfile::TextToFormFile("object A: TA\r\n  Caption = 'It'#39's'\r\nend\r\n"));
    tree.Write("sub/B.dfm", formfile::TextToFormFile("object B: TB\r\n  Hint = ' x '\r\nend\r\n"));
    auto before = Snapshot(tree.Root());
    Result r = Vsktrans({"template", tree.Root()});
    EXPECT_EQ(r.status, kSuccess) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "; Language file template: every text that a translation run looks up in the form files\r\n"
              "; below " + tree.Root() + ", with the text the form holds now. Translate the values;\r\n"
              "; a key left out, or given the value #0, keeps the form's own text.\r\n"
              "\r\n[A]\r\nA.Caption=It's\r\n\r\n[B]\r\nB.Hint=\" x \"\r\n");
    EXPECT_EQ(Snapshot(tree.Root()), before);
}

TEST(TemplateCommand, AFormThatWouldStopTheRunIsNamedAndFailsTheCommand) {
    test::TempTree tree;
    tree.Write("A.DFM", "");
    Result r = Vsktrans({"template", tree.Root()});
    EXPECT_EQ(r.status, kFailure);
    EXPECT_EQ(r.err, tree.Path("A.DFM") + ": Invalid stream format.\n");
    EXPECT_NE(r.out.find("; " + tree.Path("A.DFM") + ": the run stops on this form file"), std::string::npos);
}

// The template holds each text as the form holds it, so a run with it gives
// back every form byte for byte: real forms and generated ones.
TEST(TemplateCommand, ARunWithTheTreesOwnTemplateLeavesEveryFormAsItWas) {
    test::TempTree work;
    FormTreeSpec treeSpec;
    treeSpec.folder = work.Path("tree");
    treeSpec.languageFile = work.Path("unused.ini");
    treeSpec.forms = 120;
    treeSpec.formsPerFolder = 10;
    treeSpec.seed = 7;
    std::string corpus = VSK_SHARED_DIR "/corpus/binary";
    if (fs::is_directory(corpus))
        treeSpec.corpusFolder = corpus;
    else
        std::cout << "no corpus at " << corpus << ": generated forms only\n";
    FormTreeStats stats = MakeFormTree(treeSpec);

    Result t = Vsktrans({"template", treeSpec.folder});
    ASSERT_EQ(t.status, kSuccess) << t.err;
    work.Write("TEMPLATE.INI", t.out);
    std::size_t keys = 0;
    for (std::size_t at = t.out.find("\r\n"); at != std::string::npos; at = t.out.find("\r\n", at + 2))
        keys += at + 2 < t.out.size() && t.out[at + 2] != ';' && t.out[at + 2] != '[' && t.out[at + 2] != '\r';
    EXPECT_GT(keys, static_cast<std::size_t>(stats.texts) / 2);

    auto before = Snapshot(treeSpec.folder);
    Result run = Vsktrans({"run", work.Path("TEMPLATE.INI"), treeSpec.folder});
    ASSERT_EQ(run.status, kSuccess) << run.err;
    auto after = Snapshot(treeSpec.folder);
    for (const char* temp : {"/$TEMP.$$$", "/$TEMP2.$$$"}) EXPECT_EQ(after.count(treeSpec.folder + temp), 0u);
    ASSERT_EQ(after.size(), before.size());
    int checked = 0;
    for (const auto& [path, content] : before) {
        EXPECT_TRUE(after[path] == content) << path << " changed";
        ++checked;
    }
    EXPECT_GE(checked, stats.forms);

    // The template is what the run reads: a value changed in it is used.
    std::string changed = t.out;
    std::size_t at = changed.find(".Caption=", changed.find("[GenForm"));
    ASSERT_NE(at, std::string::npos);
    changed.insert(changed.find('\r', at), " (changed)");
    work.Write("TEMPLATE.INI", changed);
    ASSERT_EQ(Vsktrans({"run", work.Path("TEMPLATE.INI"), treeSpec.folder}).status, kSuccess);
    int differ = 0;
    for (const auto& [path, content] : Snapshot(treeSpec.folder)) differ += content != before[path];
    EXPECT_EQ(differ, 1);
}

}  // namespace
}  // namespace vsk::cli
