#pragma once
// Installation trees made up for measuring and for stress tests of the run:
// nested folders of form files, real ones from a corpus folder among
// generated ones, and a language file that translates about half of their
// texts.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vsk::cli {

struct FormTreeSpec {
    std::string folder;        // created; must not exist or be empty
    std::string languageFile;  // written
    int forms = 2000;          // form files in all, corpus forms included
    int formsPerFolder = 20;   // roughly; folders nest up to three deep
    std::uint64_t seed = 1;
    std::string corpusFolder;  // binary form files to mix in; empty for none
};

struct FormTreeStats {
    int forms = 0;
    int corpusForms = 0;
    int folders = 0;
    int texts = 0;         // captions and hints in the generated forms and corpus roots
    int translations = 0;  // of them in the language file
    std::uint64_t bytes = 0;
};

// Builds the tree. Corpus forms are taken only when both conversions accept
// them. Throws on any failure to write.
FormTreeStats MakeFormTree(const FormTreeSpec& treeSpec);

// The text form of one generated form file, named GenForm<index>, with
// `components` components (panels nesting buttons, labels, list boxes with
// string lists, long captions), the same for the same `seed`. Every caption
// and hint is appended to `keys` as (section, key).
using TextKeys = std::vector<std::pair<std::string, std::string>>;
std::string GeneratedFormText(int index, int components, std::uint64_t seed, TextKeys* keys = nullptr);

}  // namespace vsk::cli
