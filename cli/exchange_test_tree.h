#pragma once
// For the tests of export and import: a tree of real forms (the corpus, where
// it is there, and generated ones) with a translation in every state.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/form_tree.h"
#include "cli/in_process.h"
#include "platform/test_tree.h"

namespace vsk::cli {

// A translation in every state, of real forms: the pseudo-translation of a
// third of the keys, a seventh of them then made for an earlier text (to
// review), the rest left as the template offers them.
struct Translated {
    // `withCorpus`: real forms mixed in, where the corpus is there (several
    // of them share a section, as forms named Form1 do).
    explicit Translated(int forms = 40, bool withCorpus = true) {
        FormTreeSpec treeSpec;
        treeSpec.folder = work.Path("tree");
        treeSpec.languageFile = work.Path("unused.ini");
        treeSpec.forms = forms;
        treeSpec.formsPerFolder = 10;
        treeSpec.seed = 11;
        const std::string corpus = VSK_SHARED_DIR "/corpus/binary";
        if (withCorpus && std::filesystem::is_directory(corpus))
            treeSpec.corpusFolder = corpus;
        else if (withCorpus)
            std::cout << "no corpus at " << corpus << ": generated forms only\n";
        MakeFormTree(treeSpec);
        folder = treeSpec.folder;
        const std::vector<std::string> plain = Lines(Vsktrans({"template", folder}).out);
        std::vector<std::string> pseudo = Lines(Vsktrans({"template", "--pseudo", folder}).out);
        pseudo.erase(pseudo.begin());  // its own first line
        EXPECT_EQ(plain.size(), pseudo.size());
        std::string file;
        int entry = 0;
        for (std::size_t i = 0; i < plain.size() && i < pseudo.size(); ++i) {
            const std::string& line = plain[i];
            const bool isEntry = !line.empty() && line[0] != ';' && line[0] != '[' && line.find('=') != std::string::npos;
            if (isEntry) {
                const bool translate = entry % 3 == 0 && pseudo[i] != line;
                if (translate && entry % 7 == 3) {
                    // Made for an earlier text: the source line above says so.
                    file.resize(file.rfind(";~ source: "));
                    file += ";~ source: Earlier text\r\n";
                    ++toReview;
                } else if (translate) {
                    ++translated;
                } else {
                    ++untranslated;
                }
                file += (translate ? pseudo[i] : line) + "\r\n";
                ++entry;
            } else {
                file += (i == 0 ? line.substr(3) : line) + "\r\n";
            }
        }
        work.Write("VSKLANG.GER", file);
    }
    test::TempTree work;
    std::string folder;
    int translated = 0, toReview = 0, untranslated = 0;
};

// Every form as a run with `languageFile` makes it, in a copy of the tree.
inline std::map<std::string, std::string> RunOnCopy(const Translated& t, const std::string& languageFile, const std::string& copy) {
    std::filesystem::copy(t.folder, copy, std::filesystem::copy_options::recursive);
    Result r = Vsktrans({"run", languageFile, copy});
    EXPECT_EQ(r.status, kSuccess) << r.err;
    std::map<std::string, std::string> forms;
    for (const auto& [path, content] : test::Snapshot(copy)) forms[path.substr(copy.size())] = content;
    return forms;
}

}  // namespace vsk::cli
