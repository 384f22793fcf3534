// A translation through three versions of an application, as a translator who
// knows gettext works: real corpus forms made into versions 2 and 3 by the
// test (an item inserted in the middle of a radio group, a text reworded, a
// component removed, then a form and a component renamed), a Russian
// translation carried with `template --from` three times, reviewed between
// the merges. After each merge the counts of `check` are the ones worked out
// by hand below, and equal those gettext's msgfmt --statistics and
// translate-toolkit's pocount give for the same entries exported as PO; after
// each run the forms hold exactly the expected texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/in_process.h"
#include "language/code_page.h"
#include "language/code_page_utf8.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

const std::string kCorpus = VSK_SHARED_DIR "/corpus/binary/MarcoDelphiBooks__";
const std::pair<const char*, const char*> kForms[] = {{"MasteringDelphi3__ABOUT.DFM", "ABOUT.DFM"},
                                                      {"MasteringDelphi6__HintForm.dfm", "HINTFORM.DFM"}};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// UTF-8 as the bytes of Windows-1251, as the forms hold Russian.
std::string Cp1251(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c;
        if (!engine::NextUtf8(utf8, i, c)) throw std::runtime_error("no UTF-8: " + utf8);
        const std::optional<unsigned char> b = engine::FromUnicode(engine::CodePage::Windows1251, c);
        if (!b) throw std::runtime_error("not in Windows-1251: " + utf8);
        out += static_cast<char>(*b);
    }
    return out;
}

// The translator's edits of a language file (UTF-8, as the template is):
// the lines of one entry, from its first comment or mark to its own line.
class LanguageFileEdit {
public:
    explicit LanguageFileEdit(const std::string& text) : lines_(Lines(text)) {}
    std::string Text() const { return Joined(lines_); }

    void SetValue(const std::string& section, const std::string& key, const std::string& value) {
        std::string& line = lines_[EntryLine(section, key)];
        line = key + "=" + value;
    }
    // A line put right above the entry's source line (a comment, ";~ kept").
    void AddAboveSource(const std::string& section, const std::string& key, const std::string& added) {
        std::size_t source = EntryLine(section, key);
        while (source > 0 && lines_[source].rfind(";~ source:", 0) != 0 && lines_[source - 1].rfind(";", 0) == 0)
            --source;
        if (lines_[source].rfind(";~ source:", 0) != 0) throw std::runtime_error("no source line: " + key);
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(source), added);
    }
    // Accepted as gettext's editors accept a fuzzy entry: its mark and the
    // text it was translated from deleted.
    void Accept(const std::string& section, const std::string& key) {
        std::size_t entry = EntryLine(section, key);
        std::size_t removed = 0;
        for (std::size_t i = entry; i > 0 && lines_[i - 1].rfind(";", 0) == 0;) {
            --i;
            if (lines_[i].rfind(";~ fuzzy", 0) == 0 || lines_[i].rfind(";~ previous:", 0) == 0) {
                lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
                ++removed;
            }
        }
        if (removed == 0) throw std::runtime_error("nothing to accept: " + key);
    }

private:
    std::size_t EntryLine(const std::string& section, const std::string& key) const {
        bool in = false;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            std::string line = lines_[i];
            if (i == 0 && line.rfind("\xEF\xBB\xBF", 0) == 0) line = line.substr(3);
            if (!line.empty() && line[0] == '[') in = line == "[" + section + "]";
            if (in && line.rfind(key + "=", 0) == 0) return i;
        }
        throw std::runtime_error("no entry [" + section + "] " + key);
    }
    std::vector<std::string> lines_;
};

// The entries of a language file as a gettext catalogue: the template's
// sections and keys as the context, the recorded source as msgid, the value
// as msgstr (none while it is still the template's offer, the source itself,
// unless kept), ";~ fuzzy" as the fuzzy flag, ";~ previous:" as the previous
// msgid, obsolete entries as "#~". Read from the file's lines here, not by
// the product's reader, so that the counts are compared with an independent
// reading of the same file.
std::string AsPo(const std::string& utf8) {
    auto quoted = [](std::string s) {
        std::string out = "\"";
        for (char c : s) out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        return out + "\"";
    };
    auto value = [](std::string v) {
        const std::size_t b = v.find_first_not_of(" \t"), e = v.find_last_not_of(" \t");
        v = b == std::string::npos ? std::string() : v.substr(b, e - b + 1);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    };
    std::string po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    struct Pending {
        std::optional<std::string> source, previous;
        bool fuzzy = false, kept = false;
    };
    Pending live, obsolete;
    std::string section, obsoleteSection;
    auto entry = [&](const std::string& line, Pending& p, const std::string& sec, const char* prefix) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || !p.source) {
            p = {};
            return;
        }
        const std::string key = value(line.substr(0, eq)), v = value(line.substr(eq + 1));
        const bool offer = v == *p.source && !p.kept;
        po += "\n";
        if (p.fuzzy && !prefix[0]) po += "#, fuzzy\n";
        if (p.previous && !prefix[0]) po += "#| msgid " + quoted(*p.previous) + "\n";
        po += std::string(prefix) + "msgctxt " + quoted(sec + "/" + key) + "\n";
        po += std::string(prefix) + "msgid " + quoted(*p.source) + "\n";
        po += std::string(prefix) + "msgstr " + quoted(offer ? std::string() : v) + "\n";
        p = {};
    };
    auto mark = [&](const std::string& line, Pending& p) {
        if (line.rfind(";~ source:", 0) == 0) p.source = value(line.substr(10));
        if (line.rfind(";~ previous:", 0) == 0) p.previous = value(line.substr(12));
        if (line.rfind(";~ fuzzy", 0) == 0) p.fuzzy = true;
        if (line == ";~ kept") p.kept = true;
    };
    for (std::string line : Lines(utf8)) {
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line = line.substr(3);
        if (line.rfind(";~ obsolete: ", 0) == 0) {
            const std::string kept = line.substr(13);
            if (kept.rfind("[", 0) == 0)
                obsoleteSection = kept.substr(1, kept.size() - 2), obsolete = {};
            else if (kept.rfind(";", 0) == 0)
                mark(kept, obsolete);
            else
                entry(kept, obsolete, obsoleteSection, "#~ ");
        } else if (line.rfind(";", 0) == 0) {
            mark(line, live);
        } else if (line.rfind("[", 0) == 0) {
            section = line.substr(1, line.size() - 2), live = {};
        } else if (line.find('=') != std::string::npos) {
            entry(line, live, section, "");
        }
    }
    return po;
}

std::string Output(const std::string& command) {
    std::string out;
#ifndef _WIN32
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
#else
    static_cast<void>(command);
#endif
    return out;
}

bool Have(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// The number msgfmt gives before `what` ("3 translated messages, 1 fuzzy
// translation, 2 untranslated messages."); 0 where it leaves that part out.
std::size_t CountBefore(const std::string& text, const std::string& what) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("(^|[^0-9])([0-9]+) " + what))) return 0;
    return std::stoul(m[2].str());
}

// Entries and source words per state, as check --json gives them.
struct Counts {
    std::size_t translated, translatedWords, toReview, toReviewWords, still, stillWords, kept, keptWords, obsolete,
        obsoleteWords;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << "translated " << c.translated << " (" << c.translatedWords << " words), to review " << c.toReview
              << " (" << c.toReviewWords << "), still to translate " << c.still << " (" << c.stillWords << "), kept "
              << c.kept << " (" << c.keptWords << "), obsolete " << c.obsolete << " (" << c.obsoleteWords << ")";
}

// The "states" object that follows `from` in a check's JSON report.
Counts StatesAfter(const std::string& json, const std::string& from) {
    std::size_t at = json.find(from);
    if (at == std::string::npos) throw std::runtime_error("not in the report: " + from);
    at = json.find("\"states\": ", at);
    auto number = [&](const std::string& state, const char* field) {
        const std::size_t s = json.find("\"" + state + "\": {", at);
        const std::size_t f = json.find(std::string("\"") + field + "\": ", s);
        return std::stoul(json.substr(f + std::string(field).size() + 4));
    };
    return {number("translated", "entries"), number("translated", "words"), number("toReview", "entries"),
            number("toReview", "words"), number("stillToTranslate", "entries"), number("stillToTranslate", "words"),
            number("kept", "entries"), number("kept", "words"), number("obsolete", "entries"),
            number("obsolete", "words")};
}

// Merge by merge: the language file, the check's counts in all and per form.
struct Merge {
    std::string file;  // as template --from wrote it
    Counts total;
    std::map<std::string, Counts> perForm;  // by form file name
    std::string check;                     // the JSON report
};

class VersionsTrial : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [corpus, name] : kForms)
            if (!fs::is_regular_file(kCorpus + corpus)) GTEST_SKIP() << "no corpus form " << kCorpus << corpus;
        fs::create_directories(tree.Path("v1"));
        for (const auto& [corpus, name] : kForms) {
            fs::copy_file(kCorpus + corpus, tree.Path("v1/") + name);
            // The shared corpus is read-only; the copies are the run's to write.
            fs::permissions(tree.Path("v1/") + name, fs::perms::owner_write, fs::perm_options::add);
        }
        // Version 2: an item inserted in the middle of the radio group, the
        // about box's comment reworded, its version label removed.
        Edit("v1", "v2", "ABOUT.DFM", [](std::string t) {
            t = Replaced(t, "'Example of the use of the Object Repository'", "'An example of the Object Repository'");
            const std::size_t from = t.find("    object Version: TLabel\r\n");
            const std::size_t to = t.find("    end\r\n", from) + 9;
            return t.erase(from, to - from);
        });
        Edit("v1", "v2", "HINTFORM.DFM",
             [](std::string t) { return Replaced(t, "      'one'\r\n", "      'one'\r\n      'one and a half'\r\n"); });
        // Version 3: the about box renamed, the selection label renamed, the
        // radio group's caption changed.
        Edit("v2", "v3", "ABOUT.DFM",
             [](std::string t) { return Replaced(t, "object AboutBox: TAboutBox", "object InfoBox: TAboutBox"); });
        Edit("v2", "v3", "HINTFORM.DFM", [](std::string t) {
            t = Replaced(t, "object Label1: TLabel", "object SelLabel: TLabel");
            return Replaced(t, "Caption = 'Choose'", "Caption = 'Choose one'");
        });
    }

    std::string Text(const std::string& form) {
        Result r = Vsktrans({"totext", form, tree.Path("form.txt")});
        EXPECT_EQ(r.status, kSuccess) << r.err;
        return tree.Read("form.txt");
    }
    template <class Change>
    void Edit(const std::string& from, const std::string& to, const std::string& form, Change change) {
        fs::create_directories(tree.Path(to));
        tree.Write("edited.txt", change(Text(tree.Path(from + "/") + form)));
        Result r = Vsktrans({"tobinary", "--into", tree.Path(from + "/") + form, tree.Path("edited.txt"),
                             tree.Path(to + "/") + form});
        ASSERT_EQ(r.status, kSuccess) << r.err;
    }

    // template --from the translator's file into `version`, then check.
    Merge MergeInto(const std::string& version) {
        Result t = Vsktrans({"template", "--from", tree.Path("VSKLANG.RUS"), tree.Path(version)});
        EXPECT_EQ(t.status, kSuccess) << t.err;
        tree.Write("VSKLANG.RUS", t.out);
        Result check = Vsktrans({"check", "--json", tree.Path("VSKLANG.RUS"), tree.Path(version)});
        EXPECT_EQ(check.status, kSuccess) << check.err;
        Merge m{t.out, StatesAfter(check.out, "\"summary\": "), {}, check.out};
        for (const auto& [corpus, name] : kForms)
            // By its name: JSON escapes the separators of a Windows path.
            m.perForm[name] = StatesAfter(check.out, std::string(name) + "\", \"section\": ");
        return m;
    }

    // Runs with the translator's file on a copy of `version`: the text lines
    // of each form that the run changed, old and new.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> RunOn(const std::string& version,
                                                                                  std::string* out = nullptr) {
        const std::string copy = version + "-run" + std::to_string(++runs_);
        fs::copy(tree.Path(version), tree.Path(copy));
        Result r = Vsktrans({"run", tree.Path("VSKLANG.RUS"), tree.Path(copy)});
        EXPECT_EQ(r.status, kSuccess) << r.err;
        if (out) *out = r.out;
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> changes;
        for (const auto& [corpus, name] : kForms) {
            const std::vector<std::string> was = Lines(Text(tree.Path(version + "/") + name));
            const std::vector<std::string> is = Lines(Text(tree.Path(copy + "/") + name));
            EXPECT_EQ(was.size(), is.size()) << name;
            for (std::size_t i = 0; i < was.size() && i < is.size(); ++i)
                if (was[i] != is[i]) changes[name].emplace_back(was[i], is[i]);
        }
        return changes;
    }

    test::TempTree tree;
    int runs_ = 0;
};

// The texts of the translation, in UTF-8 as the translator types them.
const char* const kAbout = "О программе";
const char* const kVersion = "Версия 0.1 (бета)";
const char* const kComments = "Пример использования хранилища объектов";
const char* const kFormHint = "Это форма примера CustHint";
const char* const kLabelHint = "Показывает порядок выбора";
const char* const kLabelCaption = "Порядок выбора: один";
const char* const kGroupHint = "Выберите кнопку";
const char* const kGroupCaption = "Выберите";
const char* const kGroupCaptionNow = "Выберите одну";
const char* const kItems[] = {"один", "два", "три", "четыре"};
const char* const kHalf = "полтора";
const char* const kComment = "; checked with the author of the example";

// A form's line as the text form writes it, the Russian in Windows-1251.
std::pair<std::string, std::string> Line(const std::string& indent, const std::string& property,
                                         const std::string& was, const std::string& is, const std::string& end = "") {
    const std::string start = indent + (property.empty() ? "" : property + " = ");
    return {start + "'" + was + "'" + end, start + "'" + Cp1251(is) + "'" + end};
}

TEST_F(VersionsTrial, ThreeVersionsThreeMergesNothingOutOfDateReachesAFormAndNothingIsLost) {
    // Version 1: the template, translated; one text kept on purpose, one
    // comment of the translator's, three texts left to translate.
    Result t1 = Vsktrans({"template", "--code-page", "1251", tree.Path("v1")});
    ASSERT_EQ(t1.status, kSuccess) << t1.err;
    LanguageFileEdit v1(t1.out);
    v1.SetValue("AboutBox", "AboutBox.Caption", kAbout);
    v1.SetValue("AboutBox", "Version.Caption", kVersion);
    v1.SetValue("AboutBox", "Comments.Caption", kComments);
    v1.AddAboveSource("AboutBox", "OKButton.Caption", ";~ kept");
    v1.SetValue("Form1", "Form1.Hint", kFormHint);
    v1.AddAboveSource("Form1", "Form1.Hint", kComment);
    v1.SetValue("Form1", "Label1.Hint", kLabelHint);
    v1.SetValue("Form1", "Label1.Caption", kLabelCaption);
    v1.SetValue("Form1", "RadioGroup1.Hint", kGroupHint);
    v1.SetValue("Form1", "RadioGroup1.Caption", kGroupCaption);
    for (int i = 0; i < 4; ++i) v1.SetValue("Form1", "RadioGroup1.Item" + std::to_string(i + 1), kItems[i]);
    tree.Write("VSKLANG.RUS", v1.Text());
    ASSERT_NE(t1.out.find(";~ code page: 1251\r\n"), std::string::npos) << "the template records its code page";

    // Merge 1, into version 2. Words as pocount counts them: "About" 1,
    // "SDI Application Test" 3, "Copyright Marco Cantщ" 3 (the form's ù as Windows-1251 reads it), "An example of the
    // Object Repository" 6, "OK" 1, "Version 0.1 (beta)" 3; "This is the form
    // of the CustHint example" 8, "CustHint" 1, "Shoes the selection
    // sequence" 4, "Selection sequence: one" 3, "Choose the button" 3,
    // "Choose" 1, "one and a half" 4, the other items 1 each.
    const Merge m1 = MergeInto("v2");
    // Translated: the about box's caption; the form's hint, the label's hint
    // and caption, the group's hint and caption, the first item. To review:
    // the reworded comment (changed), items 3 to 5 whose texts moved down
    // (carried by their texts). Still to translate: the product name, the
    // copyright, the form's caption, the inserted item (gettext leaves a new
    // text untranslated: no translation of "two" goes to "one and a half").
    // Kept: OK. Obsolete: the removed version label.
    EXPECT_EQ(m1.total, (Counts{7, 21, 4, 9, 4, 11, 1, 1, 1, 3})) << m1.file;
    EXPECT_EQ(m1.perForm.at("ABOUT.DFM"), (Counts{1, 1, 1, 6, 2, 6, 1, 1, 0, 0}));
    EXPECT_EQ(m1.perForm.at("HINTFORM.DFM"), (Counts{6, 20, 3, 3, 2, 5, 0, 0, 0, 0}));
    EXPECT_NE(m1.file.find(";~ fuzzy: the form's text changed: check the translation, then delete this line and the "
                           "next\r\n;~ previous: Example of the use of the Object Repository\r\n"
                           ";~ source: An example of the Object Repository\r\nComments.Caption=" +
                           std::string(kComments) + "\r\n"),
              std::string::npos)
        << m1.file;
    EXPECT_NE(m1.file.find(";~ fuzzy: carried by its text from [Form1] RadioGroup1.Item2: check it, then delete this "
                           "line\r\n;~ source: two\r\nRadioGroup1.Item3=" +
                           std::string(kItems[1]) + "\r\n"),
              std::string::npos)
        << m1.file;
    EXPECT_NE(m1.file.find(";~ source: one and a half\r\nRadioGroup1.Item2=one and a half\r\n"), std::string::npos)
        << m1.file;
    EXPECT_NE(m1.file.find(std::string(kComment) + "\r\n;~ source: This is the form of the CustHint example\r\n"),
              std::string::npos)
        << "the translator's comment stays with its entry\n" << m1.file;
    EXPECT_NE(m1.file.find(";~ kept\r\n;~ source: OK\r\nOKButton.Caption=OK\r\n"), std::string::npos) << m1.file;
    EXPECT_NE(m1.file.find(";~ obsolete: [AboutBox]\r\n;~ obsolete: ;~ source: Version 0.1 (beta)\r\n"
                           ";~ obsolete: Version.Caption=" +
                           std::string(kVersion) + "\r\n"),
              std::string::npos)
        << m1.file;
    EXPECT_NE(m1.file.find(";~ code page: 1251\r\n"), std::string::npos) << "the old file's code page carried";
    // The text report says the same, per form and in all.
    Result text = Vsktrans({"check", tree.Path("VSKLANG.RUS"), tree.Path("v2")});
    EXPECT_NE(text.out.find("  held back for review (the form keeps its text): 3\n"
                            "    RadioGroup1.Item3 (line "),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  entries: 6 translated (20 words), 3 to review (3 words; 0 changed, 3 carried by their "
                            "text), 2 still to translate (5 words), 0 kept on purpose, 0 obsolete\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Entries of all forms, each key once: 7 translated (21 words), 4 to review (9 words; 1 "
                            "changed, 3 carried by their text), 4 still to translate (11 words), 1 kept on purpose (1 "
                            "word), 1 obsolete (3 words)\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find(", 4 translations held back for review; the run would complete\n"), std::string::npos)
        << text.out;

    // The run writes what is translated, and nothing made for another text:
    // items 3 to 5 and the comment keep the form's own texts.
    std::string runOut;
    const auto r1 = RunOn("v2", &runOut);
    EXPECT_NE(runOut.find("Held back for review: 4 translations"), std::string::npos) << runOut;
    EXPECT_EQ(r1.at("ABOUT.DFM"), (std::vector{Line("  ", "Caption", "About", kAbout)}));
    EXPECT_EQ(r1.at("HINTFORM.DFM"),
              (std::vector{Line("  ", "Hint", "This is the form of the CustHint example", kFormHint),
                           Line("    ", "Hint", "Shoes the selection sequence", kLabelHint),
                           Line("    ", "Caption", "Selection sequence: one", kLabelCaption),
                           Line("    ", "Hint", "Choose the button", kGroupHint),
                           Line("    ", "Caption", "Choose", kGroupCaption), Line("      ", "", "one", kItems[0])}));

    // The translator reviews: the comment and the moved items are right as
    // they are; the inserted item is translated.
    LanguageFileEdit r(m1.file);
    r.Accept("AboutBox", "Comments.Caption");
    for (int i = 3; i <= 5; ++i) r.Accept("Form1", "RadioGroup1.Item" + std::to_string(i));
    r.SetValue("Form1", "RadioGroup1.Item2", kHalf);
    tree.Write("VSKLANG.RUS", r.Text());

    // Merge 2, into version 3: the renamed form and label keep their
    // translations (carried by their texts from keys no form looks up any
    // more: no review), the changed caption is to review, the version label
    // stays obsolete; the still untranslated entries of the old section are
    // dropped, the translator's comment and the kept text go on.
    const Merge m2 = MergeInto("v3");
    EXPECT_EQ(m2.total, (Counts{11, 33, 1, 2, 3, 7, 1, 1, 1, 3})) << m2.file;
    EXPECT_EQ(m2.perForm.at("ABOUT.DFM"), (Counts{2, 7, 0, 0, 2, 6, 1, 1, 0, 0}));
    EXPECT_EQ(m2.perForm.at("HINTFORM.DFM"), (Counts{9, 26, 1, 2, 1, 1, 0, 0, 0, 0}));
    EXPECT_NE(m2.file.find("[InfoBox]\r\n; from ABOUT.DFM\r\n; new: the old file has no section of this name\r\n"
                           "; carried by its text from [AboutBox] AboutBox.Caption\r\n;~ source: About\r\n"
                           "InfoBox.Caption=" +
                           std::string(kAbout) + "\r\n"),
              std::string::npos)
        << m2.file;
    EXPECT_NE(m2.file.find("; carried by its text from [Form1] Label1.Hint\r\n;~ source: Shoes the selection "
                           "sequence\r\nSelLabel.Hint=" +
                           std::string(kLabelHint) + "\r\n"),
              std::string::npos)
        << m2.file;
    EXPECT_NE(m2.file.find(";~ previous: Choose\r\n;~ source: Choose one\r\nRadioGroup1.Caption=" +
                           std::string(kGroupCaption) + "\r\n"),
              std::string::npos)
        << m2.file;
    EXPECT_EQ(m2.file.find("obsolete: ProductName"), std::string::npos) << "nothing of the translator's there";
    EXPECT_EQ(m2.file.find("obsolete: Label1"), std::string::npos) << "carried, so not obsolete";

    const auto r2 = RunOn("v3");
    EXPECT_EQ(r2.at("ABOUT.DFM"),
              (std::vector{Line("  ", "Caption", "About", kAbout),
                           Line("      ", "Caption", "An example of the Object Repository", kComments)}));
    const std::vector<std::pair<std::string, std::string>> hintForm3 = {
        Line("  ", "Hint", "This is the form of the CustHint example", kFormHint),
        Line("    ", "Hint", "Shoes the selection sequence", kLabelHint),
        Line("    ", "Caption", "Selection sequence: one", kLabelCaption),
        Line("    ", "Hint", "Choose the button", kGroupHint),
        Line("      ", "", "one", kItems[0]),
        Line("      ", "", "one and a half", kHalf),
        Line("      ", "", "two", kItems[1]),
        Line("      ", "", "three", kItems[2]),
        Line("      ", "", "four", kItems[3], ")")};
    EXPECT_EQ(r2.at("HINTFORM.DFM"), hintForm3);

    // The translator takes the new caption; merge 3, into the same version:
    // nothing changes but that the caption is translated, and the obsolete
    // entry and the comment are still there.
    LanguageFileEdit r3(m2.file);
    r3.Accept("Form1", "RadioGroup1.Caption");
    r3.SetValue("Form1", "RadioGroup1.Caption", kGroupCaptionNow);
    tree.Write("VSKLANG.RUS", r3.Text());
    const Merge m3 = MergeInto("v3");
    EXPECT_EQ(m3.total, (Counts{12, 35, 0, 0, 3, 7, 1, 1, 1, 3})) << m3.file;
    EXPECT_NE(m3.file.find(";~ obsolete: Version.Caption=" + std::string(kVersion)), std::string::npos) << m3.file;
    EXPECT_NE(m3.file.find(kComment), std::string::npos) << m3.file;
    EXPECT_EQ(m3.file.find("\r\n;~ fuzzy"), std::string::npos) << "no entry to review:\n" << m3.file;
    std::vector<std::pair<std::string, std::string>> hintForm4 = hintForm3;
    hintForm4.insert(hintForm4.begin() + 4, Line("    ", "Caption", "Choose one", kGroupCaptionNow));
    EXPECT_EQ(RunOn("v3").at("HINTFORM.DFM"), hintForm4);

    // The same entries as a gettext catalogue: msgfmt and pocount count
    // them as check does (a text kept on purpose is a translation to them).
#ifdef _WIN32
    GTEST_SKIP() << "msgfmt and pocount are Debian's: the catalogues are counted on Linux";
#endif
    if (!Have("msgfmt")) GTEST_SKIP() << "msgfmt (Debian's gettext) is not installed: the catalogues are not counted";
    int n = 0;
    for (const Merge* m : {&m1, &m2, &m3}) {
        const std::string po = tree.Path("merge" + std::to_string(++n) + ".po");
        tree.Write("merge" + std::to_string(n) + ".po", AsPo(m->file));
        const std::string stats = Output("msgfmt --statistics -o /dev/null '" + po + "' 2>&1");
        SCOPED_TRACE("merge " + std::to_string(n) + ": " + stats);
        EXPECT_EQ(CountBefore(stats, "translated message"), m->total.translated + m->total.kept);
        EXPECT_EQ(CountBefore(stats, "fuzzy translation"), m->total.toReview);
        EXPECT_EQ(CountBefore(stats, "untranslated message"), m->total.still);
        if (!Have("pocount")) continue;
        // Filename, Translated Messages, Translated Source Words, Translated
        // Target Words, Fuzzy Messages, Fuzzy Source Words, Untranslated
        // Messages, Untranslated Source Words, ...
        const std::vector<std::string> csv = Lines(Output("pocount --csv '" + po + "'"));
        ASSERT_GE(csv.size(), 2u);
        std::vector<std::size_t> f;
        for (std::size_t at = csv[1].find(','); at != std::string::npos; at = csv[1].find(',', at + 1))
            f.push_back(std::stoul(csv[1].substr(at + 1)));
        ASSERT_GE(f.size(), 6u) << csv[1];
        EXPECT_EQ(f[1], m->total.translatedWords + m->total.keptWords) << csv[1];
        EXPECT_EQ(f[4], m->total.toReviewWords) << csv[1];
        EXPECT_EQ(f[6], m->total.stillWords) << csv[1];
    }
}

}  // namespace
}  // namespace vsk::cli
