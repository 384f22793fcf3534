// A translator's whole trial, as one works with real forms of two versions of
// an application: template of version 1, translated to Hungarian, carried to
// version 2 with `template --from`, checked (text and JSON), run. Then the
// language files translators really send (UTF-16 Russian, code-page German,
// UTF-8 with one damaged byte) and the mistakes they really make, each found
// by `check` in a report that is readable and valid JSON.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/in_process.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

const std::string kCorpus = VSK_SHARED_DIR "/corpus/binary/MarcoDelphiBooks__";
const char* const kForms[] = {"MasteringDelphi6__TotalF.dfm", "MasteringDelphi4__ListsF.dfm",
                              "MasteringDelphi6__HintForm.dfm", "MasteringDelphi3__ABOUT.DFM",
                              "MasteringDelphi3__MAINF.DFM"};

// Strict JSON (RFC 8259) over bytes: the structure, the escapes (a \u escape
// of four hex digits) and, outside escapes, string bytes that are valid UTF-8
// with no control character. Empty on success, else where it failed.
class JsonCheck {
public:
    explicit JsonCheck(const std::string& text) : s_(text) {}
    std::string Error() {
        try {
            Value();
            Blank();
            if (at_ != s_.size()) Fail("text after the document");
        } catch (const std::string& e) {
            return e;
        }
        return {};
    }

private:
    [[noreturn]] void Fail(const std::string& why) {
        throw why + " at byte " + std::to_string(at_) + ": " + s_.substr(at_ < 30 ? 0 : at_ - 30, 60);
    }
    void Blank() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) ++at_;
    }
    bool Take(char c) {
        Blank();
        if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
        return false;
    }
    void Word(const char* w) {
        for (; *w; ++w, ++at_)
            if (at_ >= s_.size() || s_[at_] != *w) Fail("a bad word");
    }
    void String() {
        if (!Take('"')) Fail("a string expected");
        while (true) {
            if (at_ >= s_.size()) Fail("an unclosed string");
            unsigned char c = s_[at_];
            if (c == '"') return void(++at_);
            if (c < 0x20) Fail("a control character in a string");
            if (c == '\\') {
                char e = at_ + 1 < s_.size() ? s_[at_ + 1] : 0;
                at_ += 2;
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i, ++at_)
                        if (at_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[at_]))) Fail("a bad \\u");
                } else if (!e || std::string("\"\\/bfnrt").find(e) == std::string::npos) {
                    Fail("a bad escape");
                }
                continue;
            }
            int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 1 : (c & 0xF0) == 0xE0 ? 2
                     : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 3 : -1;
            if (more < 0) Fail("a byte that begins no UTF-8 character");
            for (int i = 1; i <= more; ++i)
                if (at_ + i >= s_.size() || (static_cast<unsigned char>(s_[at_ + i]) & 0xC0) != 0x80)
                    Fail("a broken UTF-8 character");
            at_ += 1 + more;
        }
    }
    void Value() {
        Blank();
        if (at_ >= s_.size()) Fail("a value expected");
        char c = s_[at_];
        if (c == '{') {
            ++at_;
            if (Take('}')) return;
            do {
                String();
                if (!Take(':')) Fail("':' expected");
                Value();
            } while (Take(','));
            if (!Take('}')) Fail("'}' expected");
        } else if (c == '[') {
            ++at_;
            if (Take(']')) return;
            do Value();
            while (Take(','));
            if (!Take(']')) Fail("']' expected");
        } else if (c == '"') {
            String();
        } else if (c == 't') {
            Word("true");
        } else if (c == 'f') {
            Word("false");
        } else if (c == 'n') {
            Word("null");
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            if (c == '-') ++at_;
            if (at_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[at_]))) Fail("a bad number");
            if (s_[at_] == '0' && at_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_ + 1])))
                Fail("a leading zero");
            while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
        } else {
            Fail("no value");
        }
    }
    const std::string& s_;
    std::size_t at_ = 0;
};

class TranslatorTrial : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* form : kForms)
            if (!fs::is_regular_file(kCorpus + form)) GTEST_SKIP() << "no corpus form " << kCorpus << form;
        for (const char* form : kForms) {
            fs::create_directories(tree.Path("v1"));
            fs::copy_file(kCorpus + form, tree.Path("v1/") + form);
            // The shared corpus is read-only; the copies are the run's to write.
            fs::permissions(tree.Path("v1/") + form, fs::perms::owner_write, fs::perm_options::add);
        }
    }

    std::string Text(const std::string& form) {
        Result r = Vsktrans({"totext", form, tree.Path("form.txt")});
        EXPECT_EQ(r.status, kSuccess) << r.err;
        return tree.Read("form.txt");
    }
    // Version 2: the form's text form edited and converted back into the
    // original's wrapping.
    void Edit(const std::string& form, const std::vector<std::pair<std::string, std::string>>& edits) {
        std::string text = Text(tree.Path("v1/") + form);
        for (const auto& [from, to] : edits) text = Replaced(text, from, to);
        tree.Write("edited.txt", text);
        Result r = Vsktrans({"tobinary", "--into", tree.Path("v1/") + form, tree.Path("edited.txt"),
                             tree.Path("v2/") + form});
        ASSERT_EQ(r.status, kSuccess) << r.err;
    }
    void MakeVersion2() {
        fs::copy(tree.Path("v1"), tree.Path("v2"));
        Edit("MasteringDelphi6__TotalF.dfm", {{"Caption = 'Table Search'", "Caption = 'Table Search and Totals'"}});
        Edit("MasteringDelphi6__HintForm.dfm",
             {{"'four')", "'four'\r\n      'five')"},
              {"Caption = 'Choose'", "Caption = 'Choose one'"},
              {"Hint = 'Shoes the selection sequence'", "Hint = 'Selection|Shows the selection sequence'"}});
        Edit("MasteringDelphi3__ABOUT.DFM",
             {{"'Example of the use of the Object Repository'", "'An example of the Object Repository'"},
              {"'SDI Application Test'", "'SDI Application'"},
              {"'Version 0.1 (beta)'", "'Add'"}});
    }

    // Each entry of a section given a value; every key must be there.
    static std::string Translated(std::string file, const std::map<std::string, std::string>& values) {
        std::string section;
        std::vector<std::string> out;
        std::map<std::string, int> done;
        for (const std::string& line : Lines(file)) {
            std::string l = line;
            if (!l.empty() && l[0] == '[') section = l;
            std::size_t eq = l.find('=');
            if (!l.empty() && l[0] != ';' && eq != std::string::npos) {
                auto it = values.find(section + l.substr(0, eq));
                if (it != values.end()) l = l.substr(0, eq + 1) + it->second, ++done[it->first];
            }
            out.push_back(l);
        }
        for (const auto& [key, value] : values) EXPECT_EQ(done[key], 1) << key;
        std::string joined;
        for (const std::string& l : out) joined += l + "\r\n";
        return joined;
    }

    test::TempTree tree;
};

const std::map<std::string, std::string> kHungarian = {
    {"[AboutBox]AboutBox.Caption", "Névjegy"},
    {"[AboutBox]Comments.Caption", "Példa az objektumtár használatára"},
    {"[AboutBox]OKButton.Caption", "Rendben"},
    {"[Form1]Label2.Caption", "Második oldal: a fülsor hátterének stílusa"},
    {"[Form1]GroupBox1.Caption", "Árnyalás"},
    {"[Form1]AddButton.Caption", "Hozzáadás"},
    {"[Form1]RadioGroup1.Caption", "Válasszon"},
    {"[Form1]RadioGroup1.Item2", "kettő"},
    {"[Form1]Label1.Hint", "Mutatja a kiválasztás sorrendjét"},
    {"[SearchForm]SearchForm.Caption", "Táblakeresés"},
    {"[SearchForm]Label1.Caption", "&Törzsszám"},
    {"[SearchForm]DataSetFirst1.Caption", "&Első"},
    {"[SearchForm]DataSetPrior1.Caption", "&Előző"},
    {"[SearchForm]ActionTotal.Caption", "Ö&sszesen"},
};

// Where the finding of this kind about this key stands in the JSON report;
// npos when there is none.
std::size_t Finding(const std::string& json, const std::string& kind, const std::string& key) {
    return json.find("{\"kind\": \"" + kind + "\", \"key\": \"" + key + "\"");
}

TEST_F(TranslatorTrial, ATranslationIsCarriedToTheNextVersionWithWhatChangedMarkedAndRunsExactly) {
    Result t1 = Vsktrans({"template", "--code-page", "1250", tree.Path("v1")});
    ASSERT_EQ(t1.status, kSuccess) << t1.err;
    ASSERT_EQ(t1.out.rfind("\xEF\xBB\xBF", 0), 0u) << "a template is UTF-8 with its mark";
    tree.Write("VSKLANG.HUN", Translated(t1.out, kHungarian));
    MakeVersion2();

    Result t2 = Vsktrans({"template", "--from", tree.Path("VSKLANG.HUN"), tree.Path("v2")});
    ASSERT_EQ(t2.status, kSuccess) << t2.err;
    const std::string& n = t2.out;
    // Each expected run of lines, as it stands in the new template.
    const char* const kCarried[] = {
        // A translation whose source changed: carried to review, the text it was made from kept.
        ";~ fuzzy: the form's text changed: check the translation, then delete this line and the next\r\n"
        ";~ previous: Table Search\r\n;~ source: Table Search and Totals\r\nSearchForm.Caption=Táblakeresés\r\n",
        ";~ previous: Choose\r\n;~ source: Choose one\r\nRadioGroup1.Caption=Válasszon\r\n",
        ";~ previous: Shoes the selection sequence\r\n;~ source: Selection|Shows the selection sequence\r\n"
        "Label1.Hint=Mutatja a kiválasztás sorrendjét\r\n",
        // Never translated and changed: the new text offered, not the old one.
        ";~ source: SDI Application\r\nProductName.Caption=SDI Application\r\n",
        // Never translated, and its new text translated elsewhere: carried by its text, to review.
        ";~ fuzzy: carried by its text from [Form1] AddButton.Caption: check it, then delete this line\r\n"
        ";~ source: Add\r\nVersion.Caption=Hozzáadás\r\n",
        "; new\r\n;~ source: five\r\nRadioGroup1.Item5=five\r\n",
        // Unchanged translations carried as they were.
        ";~ source: &First\r\nDataSetFirst1.Caption=&Első\r\n",
        ";~ source: two\r\nRadioGroup1.Item2=kettő\r\n",
    };
    for (const char* lines : kCarried) EXPECT_NE(n.find(lines), std::string::npos) << lines << "\n--- in ---\n" << n;
    EXPECT_EQ(n.find("Version 0.1"), std::string::npos) << "the old version's English text carried";

    tree.Write("VSKLANG.HUN", n);
    Result check = Vsktrans({"check", "--json", tree.Path("VSKLANG.HUN"), tree.Path("v2")});
    ASSERT_EQ(check.status, kSuccess) << check.err;
    EXPECT_EQ(JsonCheck(check.out).Error(), "");
    for (const char* key : {"SearchForm.Caption", "RadioGroup1.Caption", "Label1.Hint", "Comments.Caption"})
        EXPECT_NE(Finding(check.out, "sourceChanged", key), std::string::npos) << key << "\n" << check.out;
    EXPECT_NE(check.out.find("\"heldBack\": 5,"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("{\"key\": \"Version.Caption\", \"line\": "), std::string::npos) << check.out;
    // What the translator sees once the run uses them all (as it did before it held them back).
    Result all = Vsktrans({"check", "--json", "--use-changed", tree.Path("VSKLANG.HUN"), tree.Path("v2")});
    EXPECT_NE(Finding(all.out, "hintParts", "Label1.Hint"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("\"heldBack\": 0,"), std::string::npos) << all.out;
    EXPECT_NE(check.out.find("&E marks ToolButton1.Caption (from DataSetFirst1.Caption) \\\"&Első\\\" and "
                             "ToolButton2.Caption (from DataSetPrior1.Caption) \\\"&Előző\\\""),
              std::string::npos)
        << "an accelerator clash through actions, in readable text\n" << check.out;
    for (const char* key : {"ProductName.Caption", "RadioGroup1.Item5", "DataSetFirst1.Caption"})
        EXPECT_EQ(Finding(check.out, "sourceChanged", key), std::string::npos) << key;

    // The run changes exactly the translated texts, in Windows-1250 bytes;
    // those to review stay as the form has them, unless it is told to use them.
    std::map<std::string, std::string> before;
    for (const char* form : kForms) before[form] = Text(tree.Path("v2/") + form);
    fs::copy(tree.Path("v2"), tree.Path("v2all"));
    Result run = Vsktrans({"run", tree.Path("VSKLANG.HUN"), tree.Path("v2")});
    ASSERT_EQ(run.status, kSuccess) << run.err;
    EXPECT_NE(run.out.find("Held back for review: 5 translations"), std::string::npos) << run.out;
    ASSERT_EQ(Vsktrans({"run", "--use-changed", tree.Path("VSKLANG.HUN"), tree.Path("v2all")}).status, kSuccess);
    using Changes = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;
    const Changes kHeldBack = {
        {"MasteringDelphi3__ABOUT.DFM",
         {{"  Caption = 'About'", "  Caption = 'N\xE9vjegy'"}, {"    Caption = 'OK'", "    Caption = 'Rendben'"}}},
        {"MasteringDelphi6__TotalF.dfm",
         {{"      Caption = '&Emp No'", "      Caption = '&T\xF6rzssz\xE1m'"},
          {"      Caption = '&First'", "      Caption = '&Els\xF5'"},
          {"      Caption = '&Prior'", "      Caption = '&El\xF5z\xF5'"},
          {"      Caption = '&Total'", "      Caption = '\xD6&sszesen'"}}},
        {"MasteringDelphi3__MAINF.DFM",
         {{"        Caption = 'Second page: Change tabset background style'",
           "        Caption = 'M\xE1sodik oldal: a f\xFClsor h\xE1tter\xE9nek st\xEDlusa'"},
          {"        Caption = 'Dithering'", "        Caption = '\xC1rnyal\xE1s'"}}},
        {"MasteringDelphi4__ListsF.dfm", {{"    Caption = 'Add'", "    Caption = 'Hozz\xE1" "ad\xE1s'"}}},
        {"MasteringDelphi6__HintForm.dfm", {{"      'two'", "      'kett\xF5'"}}},
    };
    const Changes kAll = {
        {"MasteringDelphi3__ABOUT.DFM",
         {{"  Caption = 'About'", "  Caption = 'N\xE9vjegy'"},
          {"      Caption = 'Add'", "      Caption = 'Hozz\xE1" "ad\xE1s'"},
          {"      Caption = 'An example of the Object Repository'",
           "      Caption = 'P\xE9lda az objektumt\xE1r haszn\xE1lat\xE1ra'"},
          {"    Caption = 'OK'", "    Caption = 'Rendben'"}}},
        {"MasteringDelphi6__TotalF.dfm",
         {{"  Caption = 'Table Search and Totals'", "  Caption = 'T\xE1" "blakeres\xE9s'"},
          {"      Caption = '&Emp No'", "      Caption = '&T\xF6rzssz\xE1m'"},
          {"      Caption = '&First'", "      Caption = '&Els\xF5'"},
          {"      Caption = '&Prior'", "      Caption = '&El\xF5z\xF5'"},
          {"      Caption = '&Total'", "      Caption = '\xD6&sszesen'"}}},
        {"MasteringDelphi3__MAINF.DFM", kHeldBack.at("MasteringDelphi3__MAINF.DFM")},
        {"MasteringDelphi4__ListsF.dfm", kHeldBack.at("MasteringDelphi4__ListsF.dfm")},
        {"MasteringDelphi6__HintForm.dfm",
         {{"    Hint = 'Selection|Shows the selection sequence'",
           "    Hint = 'Mutatja a kiv\xE1laszt\xE1s sorrendj\xE9t'"},
          {"    Caption = 'Choose one'", "    Caption = 'V\xE1lasszon'"},
          {"      'two'", "      'kett\xF5'"}}},
    };
    for (const auto& [folder, expected] : {std::pair{"v2/", &kHeldBack}, std::pair{"v2all/", &kAll}})
        for (const char* form : kForms) {
            std::vector<std::string> was = Lines(before[form]), is = Lines(Text(tree.Path(folder) + form));
            ASSERT_EQ(was.size(), is.size()) << form;
            std::vector<std::pair<std::string, std::string>> changed;
            for (std::size_t i = 0; i < was.size(); ++i)
                if (was[i] != is[i]) changed.emplace_back(was[i], is[i]);
            EXPECT_EQ(changed, expected->at(form)) << folder << form;
        }
}

// The files translators send: real texts in UTF-8, UTF-16 and code-page
// bytes, each read as what it is and put into its language's code page; a
// UTF-8 file with one damaged byte, a NUL, a character the code page lacks:
// refused by the run before any form, and named by check in its whole report.
struct Sent {
    const char* name;
    const char* file;
    std::string bytes;
    const char* reading;  // check's languageFileReading
    const char* caption;  // the form's caption line after the run; empty: the run refuses the file
    const char* refusal;  // part of the run's message, the check's finding kind and its key
    const char* kind;
    const char* key;
};

std::string Utf16Le(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) out += static_cast<char>(c & 0xFF), out += static_cast<char>(c >> 8);
    return out;
}

const Sent kSent[] = {
    {"HungarianUtf8", "VSKLANG.HUN", "[SearchForm]\r\nSearchForm.Caption=T\xC3\xA1" "blakeres\xC3\xA9s\r\n",
     "UTF-8, converted to Windows-1250", "  Caption = 'T\xE1" "blakeres\xE9s'", "", "", ""},
    {"HungarianCodePage", "VSKLANG.HUN", "[SearchForm]\r\nSearchForm.Caption=T\xE1" "blakeres\xE9s \xFB\r\n",
     "Windows-1250 bytes", "  Caption = 'T\xE1" "blakeres\xE9s \xFB'", "", "", ""},
    {"RussianUtf16", "VSKLANG.RUS", Utf16Le(u"[SearchForm]\r\nSearchForm.Caption=\u041F\u043E\u0438\u0441\u043A \u0451\r\n"),
     "UTF-16 LE with byte-order mark, converted to Windows-1251", "  Caption = '\xCF\xEE\xE8\xF1\xEA \xB8'", "", "",
     ""},
    {"RussianCodePage", "VSKLANG.RUS", "[SearchForm]\r\nSearchForm.Caption=\xCF\xEE\xE8\xF1\xEA\r\n", "Windows-1251 bytes",
     "  Caption = '\xCF\xEE\xE8\xF1\xEA'", "", "", ""},
    {"GermanCodePage", "VSKLANG.GER", "[SearchForm]\r\nSearchForm.Caption=Gr\xF6\xDF" "e \xA9\r\n", "Windows-1252 bytes",
     "  Caption = 'Gr\xF6\xDF" "e \xA9'", "", "", ""},
    // Line 3 pasted in from a Windows-1250 file.
    {"HungarianUtf8OneDamagedByte", "VSKLANG.HUN",
     "[SearchForm]\r\nSearchForm.Caption=T\xC3\xA1" "blakeres\xC3\xA9s\r\nDataSetFirst1.Caption=&Els\xF5\r\n",
     "UTF-8, converted to Windows-1250", "", "line 3: bytes that are not UTF-8: 0xF5", "unreadable",
     "DataSetFirst1.Caption"},
    {"Nul", "VSKLANG.GER", std::string("[SearchForm]\r\nSearchForm.Caption=Suche") + '\0' + "x\r\n", "Windows-1252 bytes", "",
     "line 2: a NUL character", "unreadable", "SearchForm.Caption"},
    {"CharacterTheCodePageLacks", "VSKLANG.GER",
     "\xEF\xBB\xBF[SearchForm]\r\nLabel1.Caption=Gr\xC3\xB6\xC3\x9F" "e\r\nSearchForm.Caption=\xC5\x90rlap \xD0\x96\r\n",
     "UTF-8 with byte-order mark, converted to Windows-1252", "",
     "line 3: the character U+0150 \"\xC5\x90\" has no place in Windows-1252 (and 1 more, on line 3)", "unencodable",
     "SearchForm.Caption"},
};

TEST_F(TranslatorTrial, LanguageFilesAsTranslatorsSendThemAreReadAsWhatTheyAreOrRefusedBeforeAnyForm) {
    const std::string form = tree.Path("v1/MasteringDelphi6__TotalF.dfm");
    const std::string original = tree.Read("v1/MasteringDelphi6__TotalF.dfm");
    const std::vector<std::string> was = Lines(Text(form));
    ASSERT_EQ(was.at(5), "  Caption = 'Table Search'");
    for (const Sent& sent : kSent) {
        SCOPED_TRACE(sent.name);
        tree.Write("v1/MasteringDelphi6__TotalF.dfm", original);
        tree.Write(sent.file, sent.bytes);
        const std::string language = tree.Path(sent.file);
        const auto before = test::Snapshot(tree.Path("v1"));

        Result check = Vsktrans({"check", "--json", language, tree.Path("v1")});
        EXPECT_EQ(JsonCheck(check.out).Error(), "");
        EXPECT_NE(check.out.find(std::string("\"languageFileReading\": \"") + sent.reading + "\""), std::string::npos)
            << check.out.substr(0, 400);
        Result run = Vsktrans({"run", language, tree.Path("v1")});
        if (*sent.caption) {
            EXPECT_EQ(check.status, kSuccess) << check.err;
            EXPECT_NE(check.out.find("\"languageFileStop\": null"), std::string::npos);
            ASSERT_EQ(run.status, kSuccess) << run.err;
            // Its caption, and nothing else.
            std::vector<std::string> is = Lines(Text(form));
            ASSERT_EQ(is.size(), was.size());
            for (std::size_t i = 0; i < was.size(); ++i) EXPECT_EQ(is[i], i == 5 ? sent.caption : was[i]) << i;
        } else {
            // Refused before any form, by the run and by check alike, which
            // still reports it all.
            EXPECT_EQ(run.status, kFailure);
            EXPECT_NE(run.err.find("Language file " + language + ", " + sent.refusal), std::string::npos) << run.err;
            EXPECT_EQ(test::Snapshot(tree.Path("v1")), before);
            EXPECT_EQ(check.status, kFailure);
            EXPECT_NE(check.err.find("Language file " + language + ", " + sent.refusal), std::string::npos)
                << check.err;
            EXPECT_NE(Finding(check.out, sent.kind, sent.key), std::string::npos) << check.out;
            EXPECT_NE(check.out.find("\"reached\": false"), std::string::npos);
            // The preview draws the windows all the same, and says why the run would not.
            const std::string site = tree.Path(std::string("site-") + sent.name);
            Result preview = Vsktrans({"preview", language, tree.Path("v1"), site});
            EXPECT_EQ(preview.status, kFailure);
            EXPECT_NE(preview.err.find("Language file " + language + ", " + sent.refusal), std::string::npos)
                << preview.err;
            EXPECT_NE(tree.Read(std::string("site-") + sent.name + "/index.html")
                          .find("The run would stop before any form: Language file "),
                      std::string::npos);
            EXPECT_EQ(test::Snapshot(tree.Path("v1")), before);
            Result text = Vsktrans({"check", language, tree.Path("v1")});
            EXPECT_NE(text.out.find("; the run stops on the language file's characters and bytes, on none of the "
                                    "others):\n"),
                      std::string::npos)
                << text.out;
            EXPECT_EQ(check.out.find("\"reached\": true"), std::string::npos);
        }
    }
}

// The mistakes translators make, each found by check where it is (kind, key,
// line of the language file) and the near-misses it must not guess at; the
// report in UTF-8 with the texts decoded from their code page.
TEST_F(TranslatorTrial, CheckFindsThePlantedMistakesAndGuessesOnlyLikelyKeys) {
    tree.Write("VSKLANG.HUN",
               "\xEF\xBB\xBF[AboutBox]\r\n"
               "OKButton.Caption=\r\n"                                              // 2
               "Comments.Caption=\"P\xC3\xA9lda az objektumt\xC3\xA1rr\xC3\xB3l  \r\n"  // 3
               "[Form1]\r\n"
               "Form1.Caption=\xC5\xB0rlap\r\n"                                     // 5
               "Label1.Hint=Kiv\xC3\xA1laszt\xC3\xA1s|Mutatja a sorrendet\r\n"      // 6
               "RadioGroup1.Item7=h\xC3\xA9t\r\n"                                   // 7: a four-item list
               "File1.Caption=F\xC3\xA1jl\r\n"                                      // 8: not Form1
               "RadioGrup1.Caption=V\xC3\xA1lasszon\r\n"                            // 9
               "AddButton.Captoin=Hozz\xC3\xA1" "ad\xC3\xA1s\r\n"                   // 10
               "[SearchForm]\r\n"
               "DataSetLast1.Caption=&Utols\xC3\xB3\r\n"                            // 12
               "ActionGoto.Caption=&Ugr\xC3\xA1s\r\n"                               // 13
               "Label1.Caption=T\xC3\xB6rzssz\xC3\xA1m\r\n"                         // 14
               "RadioGroup1.Item1=egy\r\n");                                        // 15: no such list here
    struct Expected {
        const char* kind;
        const char* key;
        int line;  // 0: there must be no such finding
        const char* said;
    } expected[] = {
        {"emptyValue", "OKButton.Caption", 2, "erases the form's text \\\"OK\\\""},
        {"unbalancedQuote", "Comments.Caption", 3, "\\\"\\\"P\xC3\xA9lda az objektumt\xC3\xA1rr\xC3\xB3l\\\""},
        {"sharedKey", "Form1.Caption", 5, "3 places with 3 different texts in 3 form files"},
        {"hintParts", "Label1.Hint", 6, "adds a \\\"|\\\""},
        {"misspeltKey", "RadioGrup1.Caption", 9, "probably RadioGroup1.Caption"},
        {"misspeltKey", "AddButton.Captoin", 10, "probably AddButton.Caption"},
        {"acceleratorConflict", "DataSetLast1.Caption", 12,
         "&U marks ToolButton4.Caption (from DataSetLast1.Caption) \\\"&Utols\xC3\xB3\\\" and ToolButton7.Caption "
         "(from ActionGoto.Caption) \\\"&Ugr\xC3\xA1s\\\""},
        {"accelerator", "Label1.Caption", 14, "loses the accelerator &E"},
        {"misspeltKey", "RadioGroup1.Item7", 0, ""},
        {"misspeltKey", "File1.Caption", 0, ""},
        {"misspeltKey", "RadioGroup1.Item1", 0, ""},
        {"blanks", "Comments.Caption", 0, ""},
    };
    Result json = Vsktrans({"check", "--json", tree.Path("VSKLANG.HUN"), tree.Path("v1")});
    ASSERT_EQ(json.status, kSuccess) << json.err;
    EXPECT_EQ(JsonCheck(json.out).Error(), "");
    Result text = Vsktrans({"check", tree.Path("VSKLANG.HUN"), tree.Path("v1")});
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(e.kind) + " " + e.key);
        std::size_t at = Finding(json.out, e.kind, e.key);
        if (!e.line) {
            EXPECT_EQ(at, std::string::npos) << json.out.substr(at == std::string::npos ? 0 : at, 300);
            continue;
        }
        ASSERT_NE(at, std::string::npos) << json.out;
        const std::string finding = json.out.substr(at, json.out.find('}', at) - at);
        EXPECT_NE(finding.find("\"line\": " + std::to_string(e.line) + ","), std::string::npos) << finding;
        EXPECT_NE(finding.find(e.said), std::string::npos) << finding;
        // The text report names it too, with its line, readable in UTF-8.
        EXPECT_NE(text.out.find(", line " + std::to_string(e.line) + ": " + e.key + ": "), std::string::npos)
            << text.out;
    }
    // Entries no form looks up are listed as such, guessed or not.
    for (const char* key : {"RadioGroup1.Item7", "File1.Caption", "RadioGrup1.Caption", "AddButton.Captoin"})
        EXPECT_NE(json.out.find(std::string("{\"section\": \"Form1\", \"key\": \"") + key + "\""), std::string::npos)
            << key;
    // Untranslated texts split into those still to do and those no language
    // file can give (the tab-holding list items, keys that different texts share).
    EXPECT_NE(json.out.find("\"stillToTranslate\": 39, \"cannotBeGiven\": 23"), std::string::npos)
        << json.out.substr(json.out.find("\"summary\""));
}

// The JSON report is one valid document whatever the language file holds and
// whatever the forms are called: names in an older encoding (bytes that are
// no UTF-8, as Linux allows), characters the code page lacks, damaged bytes.
TEST_F(TranslatorTrial, CheckJsonIsOneValidDocumentForNamesThatAreNoUtf8AndEveryLanguageFileProblem) {
    VSK_SKIP_ON_WINDOWS("file names are UTF-16 text there");
    const std::string about = tree.Read("v1/MasteringDelphi3__ABOUT.DFM");
    tree.Write("v1/\xE6" "bout.dfm", about);
    tree.Write("v1/sub\xFF/A.DFM", about);
    tree.Write("v1/sub\xFF/B.DFM", "hello\x01\xFF");  // no form file: its first bytes in the stop message
    const std::string hungarian = "[AboutBox]\r\nAboutBox.Caption=N\xC3\xA9vjegy \xE2\x80\x9E" "A\xE2\x80\x9D...\r\n";
    const struct {
        const char* name;
        std::string bytes;
        int status;
    } files[] = {
        {"Readable", hungarian, kFailure},  // the form that is none stops the run
        {"CharactersTheCodePageLacks", hungarian + "OKButton.Caption=\xD0\x96 \xE4\xB8\xAD \xF0\x9F\x98\x80\r\n",
         kFailure},
        {"DamagedByte", hungarian + "OKButton.Caption=Rendben \xF5\r\n", kFailure},
        {"Nul", hungarian + "OKButton.Caption=a" + std::string(1, '\0') + "\r\n", kFailure},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        tree.Write("VSKLANG.HUN", f.bytes);
        Result json = Vsktrans({"check", "--json", tree.Path("VSKLANG.HUN"), tree.Path("v1")});
        EXPECT_EQ(json.status, f.status) << json.err;
        EXPECT_EQ(JsonCheck(json.out).Error(), "");
        // Names keep their bytes as lone surrogates, in the run's order.
        const std::size_t first = json.out.find("bout.dfm\""), second = json.out.find("sub\\udcff/A.DFM\"");
        EXPECT_NE(json.out.find("\\udce6bout.dfm\""), std::string::npos);
        EXPECT_NE(first, std::string::npos);
        EXPECT_NE(second, std::string::npos);
        EXPECT_NE(json.out.find("it begins with \\\"hello#1#255\\\""), std::string::npos) << json.out;
        // Texts decoded from Windows-1250 (in the finding of the ellipsis added).
        EXPECT_NE(json.out.find("N\xC3\xA9vjegy \xE2\x80\x9E" "A\xE2\x80\x9D..."), std::string::npos) << json.out;
    }
}

}  // namespace
}  // namespace vsk::cli
