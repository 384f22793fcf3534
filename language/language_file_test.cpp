/*
 * Checks how language files are parsed, looked up, copied and loaded, and what the errors say when
 * loading is refused. Expected results are either written out in tables or worked out by a second,
 * simpler reading of the same text, such as ReferenceFind or LineReader. Tests of parsing work on
 * strings in memory, while tests of loading first write a file below VSK_BINARY_DIR. Find answers
 * with a pointer that is null for an absent value, so the tests assert on the pointer before they
 * read through it, and each lookup also leaves marks that some tests inspect.
 */
#include "language/language_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "language/test_utf16.h"
#include "language/text_lines.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::engine {
namespace {

// One lookup in one small file. An empty string and nullopt are different outcomes: "K=" has to
// give an empty text, a missing key a null pointer.
struct FindCase {
    const char* name;
    std::string ini;
    std::string section;
    std::string key;
    std::optional<std::string> value;  // nullopt: absent
};

TEST(LanguageFile, FindsValuesTheWayTheWindowsProfileFunctionDoes) {
    const std::vector<FindCase> cases = {
        {"plain", "[Form1]\r\nButton1.Caption=OK\r\n", "Form1", "Button1.Caption", "OK"},
        {"key absent", "[Form1]\r\nA=1\r\n", "Form1", "B", std::nullopt},
        {"section absent", "[Form1]\r\nA=1\r\n", "Form2", "A", std::nullopt},
        {"key of another section", "[Form1]\r\nA=1\r\n[Form2]\r\nB=2\r\n", "Form1", "B", std::nullopt},
        {"section name in any ASCII case", "[MainForm]\r\nA=1\r\n", "MAINFORM", "A", "1"},
        {"key name in any ASCII case", "[F]\r\nLabel1.Caption=x\r\n", "F", "LABEL1.CAPTION", "x"},
        {"case folding is ASCII only", "[F]\r\n\xE6=x\r\n", "F", "\xC6", std::nullopt},
        {"blanks around names and values", "  [ F ]  \r\n  Key  =  a value  \r\n", "F", "Key", "a value"},
        {"tabs count as blanks", "[F]\r\n\tKey\t=\tv\t\r\n", "F", "Key", "v"},
        {"blanks inside a value stay", "[F]\r\nK=a  b\r\n", "F", "K", "a  b"},
        {"empty value is present", "[F]\r\nK=\r\n", "F", "K", ""},
        {"first of repeated keys wins", "[F]\r\nK=first\r\nk=second\r\n", "F", "K", "first"},
        {"later section of the same name is ignored", "[F]\r\nA=1\r\n[f]\r\nB=2\r\n", "F", "B", std::nullopt},
        {"repeated section does not override", "[F]\r\nA=1\r\n[F]\r\nA=2\r\n", "F", "A", "1"},
        {"comment line", "[F]\r\n;K=x\r\n  ; K=y\r\n", "F", ";K", std::nullopt},
        {"semicolon inside a value stays", "[F]\r\nK=a ; b\r\n", "F", "K", "a ; b"},
        {"double quotes removed", "[F]\r\nK=\" padded \"\r\n", "F", "K", " padded "},
        {"single quotes removed", "[F]\r\nK='x'\r\n", "F", "K", "x"},
        {"unmatched quotes stay", "[F]\r\nK='x\"\r\n", "F", "K", "'x\""},
        {"a lone apostrophe stays", "[F]\r\nK='\r\n", "F", "K", "'"},
        {"two apostrophes are an empty value", "[F]\r\nK=''\r\n", "F", "K", ""},
        {"inner apostrophe stays", "[F]\r\nK=It's\r\n", "F", "K", "It's"},
        {"value holds equals signs", "[F]\r\nK=a=b\r\n", "F", "K", "a=b"},
        {"line without equals sign gives no value", "[F]\r\nK\r\nK=later\r\n", "F", "K", std::nullopt},
        {"LF line ends", "[F]\nK=v\n", "F", "K", "v"},
        {"CR line ends", "[F]\rK=v\r", "F", "K", "v"},
        {"last line without line end", "[F]\r\nK=v", "F", "K", "v"},
        {"bytes 0x80-0xFF unchanged", "[F]\r\nK=\xE6\xF8\xE5\r\n", "F", "K", "\xE6\xF8\xE5"},
        {"lookup names are trimmed too", "[F]\r\nK=v\r\n", " F ", " K ", "v"},
        {"keys before any section", "K=v\r\n[F]\r\n", "", "K", "v"},
        {"header without closing bracket is no header", "[F]\r\n[G\r\nK=v\r\n", "F", "K", "v"},
        {"marker #0 is returned as stored", "[F]\r\nK=#0\r\n", "F", "K", "#0"},
    };
    for (const FindCase& c : cases) {
        // The found view points into this file's text, so the file has to stay in scope until the
        // comparisons are done.
        LanguageFile file = LanguageFile::Parse(c.ini);
        const std::string_view* found = file.Find(c.section, c.key);
        if (c.value) {
            ASSERT_NE(found, nullptr) << c.name;
            EXPECT_EQ(*found, *c.value) << c.name;
        } else {
            // The message after << is evaluated only when the expectation fails, and then `found`
            // is not null, so reading through it is valid here.
            EXPECT_EQ(found, nullptr) << c.name << ": found " << *found;
        }
    }
}

TEST(LanguageFile, ReadsAValueWhole) {
    // A Lines entry can hold far more than a 1023-character buffer; cutting
    // it would silently lose the end of the translator's text.
    std::string value(5000, 'v');
    // The different ending makes a cut visible by content as well as by length: the whole value
    // has 5003 characters.
    value += "END";
    LanguageFile file = LanguageFile::Parse("[F]\r\nMemo1.Item1=" + value + "\r\n");
    const std::string_view* found = file.Find("F", "Memo1.Item1");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, value);
}

// The third header repeats the first in another case. It has to be listed as a section of its own,
// though lookups never reach it.
TEST(LanguageFile, ListsSectionsAndKeysInFileOrderAndWhatWasLookedUp) {
    LanguageFile file = LanguageFile::Parse(
        "; header\r\n[B]\r\nX=1\r\nY=2\r\n[A]\r\nZ=3\r\n[b]\r\nW=4\r\n");
    ASSERT_EQ(file.Sections().size(), 3u);
    EXPECT_EQ(file.Sections()[0].name, "B");
    EXPECT_EQ(file.Sections()[1].name, "A");
    EXPECT_EQ(file.Sections()[2].name, "b");
    ASSERT_EQ(file.Sections()[0].entries.size(), 2u);
    EXPECT_EQ(file.Sections()[0].entries[1].key, "Y");
    // Lines count from 1 and include comments and headers: the comment is 1, [B] is 2, X is 3 and
    // Y is 4.
    EXPECT_EQ(file.Sections()[0].entries[1].line, 4);
    EXPECT_EQ(file.Sections()[2].entries[0].key, "W");

    // Both names differ in case from the file's, so the marks have to land on the first section,
    // [B], and on its entry Y.
    file.Find("b", "y");
    // A lookup that finds no key still marks the section it searched, as the expectations on
    // section [A] below show.
    file.Find("A", "missing");
    EXPECT_TRUE(file.Sections()[0].lookedUp);
    EXPECT_FALSE(file.Sections()[0].entries[0].lookedUp);
    EXPECT_TRUE(file.Sections()[0].entries[1].lookedUp);
    EXPECT_TRUE(file.Sections()[1].lookedUp);
    EXPECT_FALSE(file.Sections()[1].entries[0].lookedUp);
    EXPECT_FALSE(file.Sections()[2].lookedUp) << "the repeated section is never used";
}

// Enough keys to make the index grow large, with names that differ only in their last digits.
TEST(LanguageFile, ManyKeysAreAllFound) {
    std::string ini = "[Big]\r\n";
    for (int i = 1; i <= 20000; ++i) ini += "C.Item" + std::to_string(i) + "=t" + std::to_string(i) + "\r\n";
    LanguageFile file = LanguageFile::Parse(ini);
    // Steps of 997 sample 21 keys, from 1 to 19941, spread over the whole file. Section and key
    // are asked for in another case than the file has.
    for (int i = 1; i <= 20000; i += 997) {
        const std::string_view* v = file.Find("BIG", "c.item" + std::to_string(i));
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(*v, "t" + std::to_string(i));
    }
    // The number just past the last key: an index full of near neighbours still has to answer that
    // it is absent.
    EXPECT_EQ(file.Find("Big", "C.Item20001"), nullptr);
}

TEST(LanguageFile, LoadReadsAFileAndFailsForAMissingOne) {
    std::string path = std::string(VSK_BINARY_DIR) + "/language_file_test.ini";
    {
        // The file is closed before Load opens it, so that everything written is there to be read.
        platform::OutputFile f(path);
        f.Write("[F]\r\nK=v\r\n");
        f.Close();
    }
    LanguageFile file = LanguageFile::Load(path);
    ASSERT_NE(file.Find("F", "K"), nullptr);
    EXPECT_EQ(file.Name(), path);
    // Deleting the file makes the same path the missing one for the second half of the test.
    platform::DeleteFileIfExists(path);

    try {
        LanguageFile::Load(path);
        FAIL() << "a missing language file must fail";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + path);
    }
    EXPECT_THROW(LanguageFile::Load(VSK_BINARY_DIR), EFOpenError) << "a folder is no language file";
}

// A language file far bigger than any real one (sparse: it takes no room) is
// refused before it is read, its size against the largest one allowed.
TEST(LanguageFile, OneOverTheLimitIsRefusedUnreadWithItsSize) {
    const std::string path = std::string(VSK_BINARY_DIR) + "/language_file_test_huge.ini";
    {
        platform::OutputFile f(path);
        f.Write("[F]\r\nK=v\r\n");
        f.Close();
    }
    std::error_code ec;
    // One byte over 4 GiB is 4,294,967,297, which no longer fits in 32 bits: a size cut to 32 bits
    // would be 1 and would pass the limit. The error_code form lets a file system that cannot do
    // this fail with its own message instead of an exception.
    std::filesystem::resize_file(path, (4ull << 30) + 1, ec);
    ASSERT_FALSE(ec) << ec.message();
    try {
        LanguageFile::Load(path);
        FAIL() << "loaded";
    } catch (const EFOpenError& e) {
        // The whole text is compared, digit grouping included, so a change of the limit or of the
        // wording has to be made here too.
        EXPECT_EQ(e.Message(), "Cannot open file " + path +
                                   ": its size, 4,294,967,297 bytes, is over the 268,435,456 bytes (256 MB) a "
                                   "language file may have");
    }
    platform::DeleteFileIfExists(path);
}

}  // namespace
}  // namespace vsk::engine

namespace vsk::engine {
namespace {

// Many sections holding the same keys: whatever order the lookups come in,
// each answers from its own section, and absent keys stay absent.
TEST(LanguageFile, SameKeysInManySectionsInAnyLookupOrder) {
    // Writes 30 sections with the same 20 even-numbered keys. Each value names its section and
    // key, such as "3/8", so an answer from the wrong section shows at once.
    std::string ini;
    for (int s = 0; s < 30; ++s) {
        ini += "[Form" + std::to_string(s) + "]\n";
        for (int k = 0; k < 40; k += 2) ini += "C" + std::to_string(k) + ".Caption=" + std::to_string(s) + "/" + std::to_string(k) + "\n";
    }
    LanguageFile file = LanguageFile::Parse(ini);
    // The key is asked for in another case than it was written in. ASSERT_NE leaves only this
    // lambda when it fails, so the loops below go on with the next pair.
    auto check = [&](int s, int k) {
        const std::string_view* v = file.Find("Form" + std::to_string(s), "c" + std::to_string(k) + ".CAPTION");
        // Odd keys were never written, and neither was 40, which is even but past the end of the
        // loop that wrote them.
        if (k % 2 == 0 && k < 40) {
            ASSERT_NE(v, nullptr) << s << "/" << k;
            EXPECT_EQ(*v, std::to_string(s) + "/" + std::to_string(k));
        } else {
            EXPECT_EQ(v, nullptr) << s << "/" << k;
        }
    };
    // Forwards, backwards, then scattered, so that an answer depending on the lookup before it
    // would show up.
    for (int s = 0; s < 30; ++s)
        for (int k = 0; k < 42; ++k) check(s, k);
    for (int s = 29; s >= 0; --s)
        for (int k = 41; k >= 0; --k) check(s, k);
    // The largest product is about 524 million and fits in an int. For example i = 1 asks for
    // section 29, key 23, which is absent, and i = 2 for section 28, key 4, which gives "28/4".
    for (int i = 0; i < 5000; ++i) check((i * 7919) % 30, (i * 104729) % 42);
}

}  // namespace
}  // namespace vsk::engine

namespace vsk::engine {
namespace {

// The index against the plainest reading of the rules: the first section of
// a name (ASCII case folded), in it the first line with that key.
std::optional<std::string> ReferenceFind(const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>& file,
                                         const std::string& section, const std::string& key) {
    // Takes its argument by value and folds that copy. Bytes outside a to z are kept, so letters
    // beyond ASCII do not fold.
    auto fold = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return s;
    };
    for (const auto& [name, entries] : file) {
        if (fold(name) != fold(section)) continue;
        for (const auto& [k, v] : entries)
            if (fold(k) == fold(key)) return v;
        // Stops at the first section of that name even without a match. Going on to a later
        // section of the same name would break the rule that only the first one counts.
        return std::nullopt;
    }
    return std::nullopt;
}

TEST(LanguageFile, AgreesWithAPlainReadingOnRandomFiles) {
    // A fixed seed gives the same files and questions on each run, so a failure can be repeated.
    std::mt19937 rng(20261215);
    // Few names, used for sections and keys alike, make repeats and hits frequent. Some differ
    // only in case, and c.Item1 is the beginning of c.Item10, which catches a comparison that
    // stops too early.
    const std::vector<std::string> names = {"a", "A", "b", "Form1", "FORM1", "c.Item1", "C.ITEM1", "c.Item10", "x"};
    for (int round = 0; round < 300; ++round) {
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> model;
        std::string ini;
        int sections = 1 + rng() % 4;
        for (int s = 0; s < sections; ++s) {
            std::string section = names[rng() % names.size()];
            ini += "[" + section + "]\n";
            model.push_back({section, {}});
            // Zero is possible and gives a section without entries, which still hides later
            // sections of the same name.
            int keys = rng() % 12;
            for (int k = 0; k < keys; ++k) {
                std::string key = names[rng() % names.size()];
                // Round, section and position make each value unique, so "v3_0_2" can come only
                // from the third key of the first section in round 3. Without that, a wrong entry
                // with an equal value would pass.
                std::string value = "v" + std::to_string(round) + "_" + std::to_string(s) + "_" + std::to_string(k);
                ini += key + "=" + value + "\n";
                model.back().second.push_back({key, value});
            }
        }
        LanguageFile file = LanguageFile::Parse(ini);
        for (int q = 0; q < 60; ++q) {
            std::string section = names[rng() % names.size()];
            std::string key = names[rng() % names.size()];
            std::optional<std::string> expected = ReferenceFind(model, section, key);
            const std::string_view* found = file.Find(section, key);
            // Presence is compared first, as neither side may be read when the value is absent.
            // The message prints the whole file, enough to rebuild the case by hand.
            ASSERT_EQ(found != nullptr, expected.has_value()) << ini << "[" << section << "] " << key;
            if (found) {
                ASSERT_EQ(*found, *expected) << ini << "[" << section << "] " << key;
            }
        }
    }
}

}  // namespace
}  // namespace vsk::engine

namespace vsk::engine {
namespace {

// Line numbers, and so where an entry comes from, follow the text form's
// line discipline (CR, LF or CR LF end a line) however the line ends are
// mixed; LineReader is that discipline's reference.
TEST(LanguageFile, CountsLinesAsTheLineReaderDoes) {
    // "\n\r" and "\r\r\n" are two line ends each and leave an empty line that moves later numbers
    // on. The empty string stands last and the modulo below leaves it out, since it would join two
    // lines. Shift 5 therefore uses the same ends as shift 0, but without one after the last line.
    const std::vector<std::string> ends = {"\r\n", "\n", "\r", "\n\r", "\r\r\n", ""};
    const std::vector<std::string> lines = {"[S]", "K1=a", "", "  K2 = b ", "; c", "K3", "[T]", "K4='d'", "K5="};
    for (std::size_t shift = 0; shift < ends.size(); ++shift) {
        std::string ini;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ini += lines[i];
            // Each line end in turn, and at the end of the text none or one.
            if (i + 1 < lines.size() || shift % 2 == 0) ini += ends[(i + shift) % (ends.size() - 1)];
        }
        std::vector<std::pair<std::string, int>> expected;  // key and line, in file order
        {
            StringSource source(ini);
            LineReader reader(source);
            std::string line;
            while (reader.ReadLine(line)) {
                std::string_view t = TrimProfileBlanks(line);
                // Blank lines, comments and headers make no entry but do advance the reader's line
                // number.
                if (t.empty() || t.front() == ';' || t.front() == '[') continue;
                // For K3, which has no '=', find gives npos and substr takes the whole line as the
                // key.
                expected.emplace_back(std::string(TrimProfileBlanks(t.substr(0, t.find('=')))), reader.LineNumber());
            }
        }
        LanguageFile file = LanguageFile::Parse(ini);
        std::vector<std::pair<std::string, int>> got;
        for (const LanguageFile::Section& section : file.Sections())
            for (const LanguageFile::Entry& entry : section.entries) got.emplace_back(std::string(entry.key), entry.line);
        EXPECT_EQ(got, expected) << "shift " << shift;
        ASSERT_EQ(file.Sections().size(), 2u);
        EXPECT_EQ(file.Sections()[1].entries.size(), 2u);
    }
}

// Entries point into the file's text: a copy keeps them valid after the
// original is gone, and marks what it looks up on its own entries only.
TEST(LanguageFile, ACopyOutlivesTheOriginalAndKeepsItsOwnMarks) {
    // Held by pointer so that the original can be destroyed in the middle of the test while its
    // copies live on.
    auto original = std::make_unique<LanguageFile>(
        LanguageFile::Parse(std::string("[F]\r\nLabel1.Caption=Hallo\r\n[G]\r\nX=1\r\nY='2'\r\n")));
    LanguageFile copy(*original);
    // Copy construction, copy assignment and moving are separate paths, and each has to leave the
    // entries pointing at text the new object owns.
    LanguageFile assigned;
    assigned = *original;
    LanguageFile toMove(*original);
    LanguageFile moved(std::move(toMove));

    // Looked up after the copies were made, so a mark seen in the copy could only come from shared
    // entries.
    original->Find("G", "X");
    EXPECT_FALSE(copy.Sections()[1].entries[0].lookedUp) << "the copy's entries are its own";
    original.reset();
    std::string scratch(4096, 'x');  // reuse of the freed memory, if anything still points there

    for (LanguageFile* file : {&copy, &assigned, &moved}) {
        ASSERT_EQ(file->Sections().size(), 2u);
        ASSERT_EQ(file->Sections()[1].entries.size(), 2u);
        EXPECT_EQ(file->Sections()[1].entries[1].key, "Y");
        EXPECT_EQ(file->Sections()[1].entries[1].value, "2");
        // Goes through the index rather than the list, in another case than the file has, so the
        // index has to be usable in each of the three objects as well.
        const std::string_view* found = file->Find("f", "LABEL1.CAPTION");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, "Hallo");
        EXPECT_TRUE(file->Sections()[0].entries[0].lookedUp);
    }
}

struct SourceCase {
    const char* name;
    std::string ini;
    const char* key;                    // in section F
    std::optional<std::string> source;  // nullopt: none recorded
};

// Each row places a ";~ source:" comment and tells which source the entry with the given key
// should report, if any. The lookup goes through the listed entries, because RecordedSource takes
// an entry and not a name.
TEST(LanguageFile, ASourceCommentRecordsTheSourceOfTheNextEntry) {
    const SourceCase cases[] = {
        {"above its entry", "[F]\r\n;~ source: &Open\r\nK=&Megnyitás\r\n", "K", "&Open"},
        {"read as a value is", "[F]\r\n  ;~source:   \" padded \"  \r\nK=x\r\n", "K", " padded "},
        {"other comments between", "[F]\r\n;~ source: Open\r\n; new\r\n\r\nK=x\r\n", "K", "Open"},
        {"the next entry only", "[F]\r\n;~ source: Open\r\nA=x\r\nK=y\r\n", "K", std::nullopt},
        {"the next entry has it", "[F]\r\n;~ source: Open\r\nA=x\r\nK=y\r\n", "A", "Open"},
        {"the last of two", "[F]\r\n;~ source: One\r\n;~ source: Two\r\nK=x\r\n", "K", "Two"},
        {"not across a section line", ";~ source: Open\r\n[F]\r\nK=x\r\n", "K", std::nullopt},
        {"an empty source", "[F]\r\n;~ source:\r\nK=x\r\n", "K", ""},
        {"another word is no source", "[F]\r\n;~ sources: Open\r\nK=x\r\n", "K", std::nullopt},
        {"a plain comment is no source", "[F]\r\n; source: Open\r\nK=x\r\n", "K", std::nullopt},
        {"a line without = takes it too", "[F]\r\n;~ source: Open\r\nK\r\n", "K", "Open"},
    };
    for (const SourceCase& c : cases) {
        const LanguageFile file = LanguageFile::Parse(c.ini);
        const LanguageFile::Entry* entry = nullptr;
        for (const LanguageFile::Section& s : file.Sections())
            for (const LanguageFile::Entry& e : s.entries)
                if (s.name == "F" && e.key == c.key) entry = &e;
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(file.RecordedSource(*entry), c.source) << c.name;
        // A copy answers for its own entries.
        const LanguageFile copy = file;
        // RecordedSource needs an entry of the file it is asked of, so the position is worked out
        // in the original and applied to the copy. This relies on F being the last section in each
        // row; a new row has to keep that.
        EXPECT_EQ(copy.RecordedSource(copy.Sections().back().entries[entry - file.Sections().back().entries.data()]),
                  c.source)
            << c.name;
        // The comment is no entry: the run reads the file as before.
        std::size_t entries = 0;
        for (const LanguageFile::Section& s : file.Sections()) entries += s.entries.size();
        // Rows with "A=" hold both A and K, the others K alone. A source comment counted as an
        // entry would raise the number.
        EXPECT_EQ(entries, c.ini.find("A=") != std::string::npos ? 2u : 1u) << c.name;
    }
    LanguageFile plain = LanguageFile::Parse("[F]\r\nK=x\r\n");
    EXPECT_FALSE(plain.RecordsSources());
    EXPECT_FALSE(plain.RecordedSource(plain.Sections()[0].entries[0]));
}

// A form file given where the language file belongs is named as what it is.
TEST(LanguageFile, AFormFileInItsPlaceIsNamedAsOne) {
    const std::string folder = std::string(VSK_BINARY_DIR) + "/form_as_language";
    std::filesystem::create_directories(folder);
    // The first sample has a header in front of TPF0 and the second begins with TPF0 at once; both
    // have to be recognised. The first passes its length because it contains NULs, at which a
    // plain C string would end.
    for (const std::string& bytes : {std::string("\xFF\x0A\x00TMAINFORM\x00\x30\x10\x20\x00\x00\x00TPF0\x09TMainForm", 31),
                                     std::string("TPF0\x09TMainForm\x08MainForm\x00\x00")}) {
        const std::string path = folder + "/MAINFORM.DFM";
        {
            platform::OutputFile f(path);
            f.Write(bytes);
            f.Close();
        }
        try {
            // The last option is the one that, in the NUL test further down, lets a file load with
            // its problems listed. A form file has to be refused even then.
            LanguageFile::Load(path, LanguageFile::ReadOptions{CodePage::Windows1252, std::nullopt, true});
            ADD_FAILURE() << "read";
        } catch (const EEncodingError& e) {
            EXPECT_EQ(e.Message(), "Language file " + path +
                                       ": it is a binary form file (*.DFM), not a language file: give the language "
                                       "file first, then the folder");
        }
    }
}

// UTF-16 saved without its mark reads as a NUL on every line: the refusal
// names the encoding it most likely is and the option that reads it, and
// with that option the same bytes read as the file means.
TEST(LanguageFile, Utf16WithoutItsMarkIsNamedWithTheOptionThatReadsIt) {
    struct Case {
        const char* name;
        const char* file;
        std::u16string text;
        bool bigEndian;
        const char* option;
        // The second row shows the conversion: U+041F, U+0443, U+0441 and U+043A become the
        // Windows-1251 bytes CF F3 F1 EA.
        std::string value;  // as the forms get it, in the file's code page
    } cases[] = {
        {"ASCII, little-endian", "VSKLANG.GER", u"[Form1]\r\nButton1.Caption=Start\r\n", false, "utf-16le", "Start"},
        {"Cyrillic, little-endian", "VSKLANG.RUS", u"[Form1]\r\nButton1.Caption=\u041F\u0443\u0441\u043A\r\n", false,
         "utf-16le", "\xCF\xF3\xF1\xEA"},
        {"Latin letters, big-endian", "VSKLANG.FR", u"[Form1]\r\nButton1.Caption=D\u00E9marrer\r\n", true, "utf-16be",
         "D\xE9marrer"},
    };
    for (const Case& c : cases) {
        const std::string path = std::string(VSK_BINARY_DIR) + "/utf16_nomark/" + c.file;
        std::filesystem::create_directories(std::string(VSK_BINARY_DIR) + "/utf16_nomark");
        {
            platform::OutputFile f(path);
            f.Write(test::Utf16Bytes(c.text, !c.bigEndian, false));
            f.Close();
        }
        // The first load names no encoding and has to fail; the second, below, reads the same
        // untouched file with the encoding named.
        try {
            LanguageFile::Load(path);
            ADD_FAILURE() << c.name << ": read";
        } catch (const EEncodingError& e) {
            // Only the parts that matter are searched for, so the rest of the message can change
            // without breaking the test.
            EXPECT_NE(e.Message().find("Language file " + path + ": every second byte of it is NUL, as in UTF-16"),
                      std::string::npos)
                << c.name << ": " << e.Message();
            EXPECT_NE(e.Message().find(std::string("name its encoding with --encoding ") + c.option), std::string::npos)
                << c.name << ": " << e.Message();
        }
        LanguageFile::ReadOptions named;
        // Parses the very word the message has to suggest, so the advice given is known to be
        // accepted as an encoding name.
        named.encoding = ParseEncodingName(c.option);
        LanguageFile file = LanguageFile::Load(path, named);
        const std::string_view* value = file.Find("Form1", "Button1.Caption");
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(*value, c.value) << c.name;
        EXPECT_NE(file.Reading().find(" without byte-order mark, converted to "), std::string::npos) << file.Reading();
    }
}

// A NUL would end the form's text where it stands: refused before any form
// is read, with the line; on a comment line it does no harm.
TEST(LanguageFile, ANulInANameOrValueIsRefusedWithItsLine) {
    // The lengths passed to std::string keep the NUL and what follows it; without them the text
    // would end there. A new row needs its count worked out by hand.
    struct Case {
        const char* name;
        std::string ini;
        int line;  // 0: read
        const char* where;
    } cases[] = {
        {"in a value", std::string("[F]\r\nA=1\r\nB=x\0y\r\n", 15), 3, "in the value of B"},
        {"in a key", std::string("[F]\r\nA\0B=1\r\n", 12), 2, "in the key"},
        {"in a section name", std::string("[F]\r\n[G\0]\r\nK=v\r\n", 16), 2, "in the section name"},
        {"on a comment line", std::string("[F]\r\n; a\0b\r\nK=v\r\n", 16), 0, ""},
    };
    const std::string path = std::string(VSK_BINARY_DIR) + "/language_file_nul.ini";
    for (const Case& c : cases) {
        {
            platform::OutputFile f(path);
            f.Write(c.ini);
            f.Close();
        }
        if (c.line == 0) {
            EXPECT_NO_THROW(LanguageFile::Load(path)) << c.name;
            continue;
        }
        try {
            LanguageFile::Load(path);
            ADD_FAILURE() << c.name << ": read";
        } catch (const EEncodingError& e) {
            // The line is checked both as a field of the exception and within its message, since
            // the two could come to differ.
            EXPECT_EQ(e.line, c.line) << c.name;
            EXPECT_EQ(e.Message(), "Language file " + path + ", line " + std::to_string(c.line) +
                                       ": a NUL character (code 0), which no form text can hold, " + c.where)
                << c.name;
        }
        // With the last option set, the same file loads and the NUL is listed as a problem instead
        // of being thrown, with the same line number.
        LanguageFile kept = LanguageFile::Load(path, LanguageFile::ReadOptions{std::nullopt, std::nullopt, true});
        ASSERT_EQ(kept.Problems().size(), 1u) << c.name;
        EXPECT_EQ(kept.Problems()[0].line, c.line) << c.name;
    }
    platform::DeleteFileIfExists(path);
}

// Keys picked so that their hashes under one known seed share the low bits,
// as keys made to flood one slot of the index would: under the seed the
// process drew, they spread over the slots, and all are found.
TEST(LanguageFile, KeysMadeToShareAHashUnderAKnownSeedSpreadUnderTheProcesssOwn) {
    constexpr std::uint64_t kKnownSeed = 0;
    // Selects the low ten bits, that is one place out of 1024.
    constexpr std::uint64_t kMask = 1023;
    std::vector<std::string> keys;
    // About one key in 1024 meets the condition, so the loop tries some 65,000 names before it has
    // its 64.
    for (int i = 0; keys.size() < 64; ++i) {
        std::string key = "Label" + std::to_string(i) + ".Caption";
        if ((LanguageFile::KeyHash(0, key, kKnownSeed) & kMask) == 0) keys.push_back(key);
    }
    int sharing = 0;
    std::string ini = "[F]\r\n";
    for (const std::string& key : keys) {
        // Without a seed argument KeyHash uses the one the process drew. If that were the known
        // seed, all 64 keys would count here; otherwise about 64 / 1024, or 0.06, is expected.
        sharing += (LanguageFile::KeyHash(0, key) & kMask) == 0;
        ini += key + "=t" + key + "\r\n";
    }
    // 64 keys over 1024 places: more than eight in one is a chance of
    // less than one in ten million.
    EXPECT_LT(sharing, 8) << "the process's seed is the known one";
    // However the keys spread, each one has to be found with its own value: the seed may change
    // the speed of lookups, not their answers.
    LanguageFile file = LanguageFile::Parse(ini);
    for (const std::string& key : keys) {
        const std::string_view* v = file.Find("F", key);
        ASSERT_NE(v, nullptr) << key;
        EXPECT_EQ(*v, "t" + key);
    }
}

}  // namespace
}  // namespace vsk::engine
