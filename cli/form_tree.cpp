/*
 * Lays out nested folders, then deals form files into them in turn, each one copied from the
 * corpus or generated as text and converted. The language file grows in memory beside them and is
 * written last. One random engine, seeded from the spec, picks parent folders, component counts
 * and the texts to translate. GeneratedFormText has its own engine, seeded from seed and index, so
 * a form's text depends only on its arguments and not on the forms made before it.
 */
#include "cli/form_tree.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "platform/files.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Apostrophes are not doubled or coded here, so the string must hold none; the words below have
// none.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Words draws an index from 0 to 15, so its range must change along with the number of entries.
const char* const kWords[] = {"Open", "Save", "Close", "Print", "Options", "Customer", "Invoice", "Amount",
                              "Date", "Total", "Search", "Cancel", "Help", "Report", "Account", "Stock"};

class Gen {
public:
    // The factor keeps the forms of neighbouring seeds apart: seed 1, index 5 starts from 1000008,
    // while seed 2, index 0 starts from 2000006.
    Gen(int index, std::uint64_t seed) : rng_(seed * 1000003u + static_cast<std::uint64_t>(index)) {}
    // Both ends are included. Each call moves the engine on, so an added or moved call changes
    // everything generated after it.
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::string Words(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string(kWords[Uniform(0, 15)]);
        return s;
    }

private:
    std::mt19937_64 rng_;
};

}  // namespace

// Goes through `components` steps, each of which opens a panel, closes one or writes a complete
// component. `open` counts the panels not yet closed and sets the indentation. The step number is
// part of the component's name, so names within a form are unique.
std::string GeneratedFormText(int index, int components, std::uint64_t seed, TextKeys* keys) {
    Gen g(index, seed);
    const std::string form = "GenForm" + std::to_string(index);
    std::string t;
    // Writes a translatable string and records its key in one go, so `keys` lists exactly the
    // captions and hints in the text. The form's own caption gets a key such as GenForm0.Caption.
    auto text = [&](const std::string& indent, const std::string& component, const char* property,
                    const std::string& value) {
        if (keys) keys->emplace_back(form, component + "." + property);
        // A value of 100 characters becomes a piece of 64 with " +" after it and a last piece of
        // 36 without.
        if (value.size() <= 64) {
            t += indent + property + " = " + Quoted(value) + "\r\n";
        } else {  // a long string goes on over several lines
            t += indent + property + " = \r\n";
            for (std::size_t at = 0; at < value.size(); at += 64)
                t += indent + "  " + Quoted(value.substr(at, 64)) + (at + 64 < value.size() ? " +" : "") + "\r\n";
        }
    };
    t += "object " + form + ": T" + form + "\r\n";
    t += "  Left = " + std::to_string(g.Uniform(0, 400)) + "\r\n";
    t += "  Top = " + std::to_string(g.Uniform(0, 300)) + "\r\n";
    t += "  Width = 640\r\n  Height = 480\r\n";
    text("  ", form, "Caption", g.Words(3));
    t += "  Font.Name = 'MS Sans Serif'\r\n  Font.Style = [fsBold]\r\n";
    int open = 0;  // panels still open
    for (int c = 1; c <= components; ++c) {
        // Two spaces at the top level, six inside two open panels.
        std::string indent(2 * (open + 1), ' ');
        int kind = g.Uniform(0, 9);
        std::string name;
        // At most four panels are open at once. With four open, kinds 0 and 1 fall through to the
        // button branch, as kind 2 does when there is no panel to close.
        if (kind <= 1 && open < 4) {
            name = "Panel" + std::to_string(c);
            t += indent + "object " + name + ": TPanel\r\n";
            t += indent + "  Left = " + std::to_string(g.Uniform(0, 200)) + "\r\n";
            text(indent + "  ", name, "Caption", g.Words(1));
            ++open;
            continue;
        }
        if (kind == 2 && open > 0) {
            // The "end" lines up with the panel's "object" line, which was written while `open`
            // was one lower.
            t += std::string(2 * open, ' ') + "end\r\n";
            --open;
            continue;
        }
        if (kind <= 5) {
            name = "Button" + std::to_string(c);
            t += indent + "object " + name + ": TButton\r\n";
            t += indent + "  Left = " + std::to_string(g.Uniform(0, 500)) + "\r\n";
            t += indent + "  Top = " + std::to_string(g.Uniform(0, 400)) + "\r\n";
            text(indent + "  ", name, "Caption", g.Words(g.Uniform(1, 2)));
            text(indent + "  ", name, "Hint", g.Words(g.Uniform(2, 6)));
            t += indent + "  TabOrder = " + std::to_string(c) + "\r\n";
        } else if (kind <= 7) {
            name = "Label" + std::to_string(c);
            t += indent + "object " + name + ": TLabel\r\n";
            // Only kind 7 can pass the 64 characters: three words make at most 26, and a hint of
            // six at most 53.
            text(indent + "  ", name, "Caption", g.Words(g.Uniform(1, kind == 7 ? 14 : 3)));
            t += indent + "  Transparent = True\r\n";
        } else {
            name = "ListBox" + std::to_string(c);
            t += indent + "object " + name + ": TListBox\r\n";
            t += indent + "  ItemHeight = 13\r\n";
            t += indent + "  Items.Strings = (\r\n";
            // At least one item, since the closing parenthesis is written with the last one.
            int items = g.Uniform(1, 6);
            for (int i = 0; i < items; ++i)
                t += indent + "    " + Quoted(g.Words(2)) + (i + 1 == items ? ")" : "") + "\r\n";
        }
        t += indent + "end\r\n";
    }
    // Closes the panels that are still open, innermost first, before the form's own "end".
    for (; open > 0; --open) t += std::string(2 * open, ' ') + "end\r\n";
    t += "end\r\n";
    return t;
}

FormTreeStats MakeFormTree(const FormTreeSpec& treeSpec) {
    FormTreeStats stats;
    fs::create_directories(treeSpec.folder);
    std::mt19937_64 rng(treeSpec.seed);

    std::vector<fs::path> corpus;
    if (!treeSpec.corpusFolder.empty() && fs::is_directory(treeSpec.corpusFolder))
        for (const auto& e : fs::directory_iterator(treeSpec.corpusFolder))
            if (e.is_regular_file()) corpus.push_back(e.path());
    // Directory iteration has no fixed order; sorting lets the same corpus be used in the same
    // order each time.
    std::sort(corpus.begin(), corpus.end());

    // Folders: a breadth of top folders, some with subfolders, some deeper.
    std::vector<fs::path> folders{fs::path(treeSpec.folder)};
    // Runs parallel to `folders`: the same index gives a folder's depth, with the root at 0.
    std::vector<int> depths{0};
    // 2000 forms at 20 per folder give 100 folders, the root included. The inner max prevents a
    // division by zero, the outer one keeps at least the root.
    std::size_t wanted = static_cast<std::size_t>(std::max(1, treeSpec.forms / std::max(1, treeSpec.formsPerFolder)));
    for (int i = 1; folders.size() < wanted; ++i) {
        std::size_t parent = std::uniform_int_distribution<std::size_t>(0, folders.size() - 1)(rng);
        // A parent already three deep is replaced by the root, so no folder lies deeper than
        // three.
        if (depths[parent] >= 3) parent = 0;
        folders.push_back(folders[parent] / ("Module" + std::to_string(i)));
        depths.push_back(depths[parent] + 1);
        fs::create_directories(folders.back());
    }
    stats.folders = static_cast<int>(folders.size());

    std::string language;
    // A section without keys leaves no header behind. The running count of translations also picks
    // the ones with an apostrophe: the 4th, the 11th, the 18th and so on.
    auto addSection = [&](const std::string& section, const std::vector<std::string>& keys) {
        if (keys.empty()) return;
        language += "[" + section + "]\r\n";
        for (const std::string& key : keys) {
            // Now and then an apostrophe, which the text form must write as a code.
            language += key + "=" + (stats.translations % 7 == 3 ? "Trad'" : "Trad ") + key + "\r\n";
            ++stats.translations;
        }
    };
    std::bernoulli_distribution half(0.5);

    for (int i = 0; i < treeSpec.forms; ++i) {
        const fs::path& folder = folders[static_cast<std::size_t>(i) % folders.size()];
        std::string content;
        std::string name;
        std::vector<std::string> translated;
        // Corpus files take the places i = 1, 4, 7 and so on while there are some left.
        bool fromCorpus = !corpus.empty() && static_cast<std::size_t>(stats.corpusForms) < corpus.size() && i % 3 == 1;
        if (fromCorpus) {
            const fs::path& source = corpus[static_cast<std::size_t>(stats.corpusForms)];
            content = platform::ReadWholeFile(source.string());
            std::string text;
            try {
                text = formfile::FormFileToText(content);
                // The result is dropped; the call only shows whether the text converts back. The
                // file written is the corpus file's own bytes.
                formfile::TextToFormFile(text);
            } catch (const std::exception&) {
                fromCorpus = false;  // not a form both conversions take
            }
            if (fromCorpus) {
                ++stats.corpusForms;
                name = source.filename().string();
                // From "object MainForm: TMainForm" the space at 6 and the colon at 15 cut out
                // "MainForm", the section name.
                std::string first = text.substr(0, text.find('\r'));
                std::string::size_type space = first.find(' '), colon = first.find(':');
                if (colon != std::string::npos) {
                    std::string section = first.substr(space + 1, colon - space - 1);
                    ++stats.texts;
                    if (half(rng)) translated.push_back(section + ".Caption");
                    addSection(section, translated);
                }
            }
        }
        // Also reached when a corpus file was refused above, so every place still gets a form.
        if (!fromCorpus) {
            TextKeys keys;
            int components = std::uniform_int_distribution<int>(4, 60)(rng);
            content = formfile::TextToFormFile(GeneratedFormText(i, components, treeSpec.seed, &keys));
            // The index keeps generated names apart, and every fourth has a lower-case extension.
            name = "GenForm" + std::to_string(i) + (i % 4 == 0 ? ".dfm" : ".DFM");
            stats.texts += static_cast<int>(keys.size());
            for (const auto& [section, key] : keys)
                if (half(rng)) translated.push_back(key);
            // Must be the name GeneratedFormText gives the form, or the keys would belong to no
            // form.
            addSection("GenForm" + std::to_string(i), translated);
        }
        WriteFile(folder / name, content);
        stats.bytes += content.size();
        ++stats.forms;
    }
    // The folder of the language file must exist already unless it lies in the tree, as only the
    // tree's folders are created.
    WriteFile(treeSpec.languageFile, language);
    return stats;
}

}  // namespace vsk::cli
