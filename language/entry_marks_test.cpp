/*
 * These tests check how the marks above language entries are read, judged and written. Texts in
 * memory go through LanguageFile::Parse, which gathers comment lines until an entry or a section
 * line claims them; files on disk go through Load, which first has to settle the code page. The
 * state, note and record functions are also called directly, without a file. Most tests walk a
 * table of cases whose first texts label a failure, so a new rule usually needs a new row rather
 * than a new test.
 */
#include "language/entry_marks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "language/language_file.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::engine {
namespace {

// A file of marked entries, as a template writes it and a translator edits it.
const char* const kMarked =
    "; Language file template\r\n"
    ";~ code page: 1250\r\n"
    "[Main]\r\n"
    "; from MAIN.DFM\r\n"
    "; the customer asked for this word\r\n"
    ";~ source: Open\r\n"
    "Open.Caption=Nyit\r\n"
    ";~ fuzzy: the form's text changed\r\n"
    ";~ previous: Save file\r\n"
    ";~ source: \" Save \"\r\n"
    "Save.Caption=Ment\r\n"
    ";~ kept\r\n"
    ";~ source: OK\r\n"
    "Ok.Caption=OK\r\n"
    ";~ source: Cancel\r\n"
    "Cancel.Caption=Cancel\r\n"
    "; a comment at the section's end closes it\r\n"
    "[Other]\r\n"
    "Plain.Caption=Sima\r\n"
    "\r\n"
    "; Obsolete: entries of VSKLANG.OLD that no form looks up any more\r\n"
    ";~ obsolete: [Main]\r\n"
    ";~ obsolete: ; said by the customer\r\n"
    ";~ obsolete: ;~ source: Old button\r\n"
    ";~ obsolete: Old.Caption=Régi\r\n"
    ";~ obsolete: [Gone]\r\n"
    ";~ obsolete: Gone.Caption=Elment\r\n";

// kMarked puts the marks in different surroundings: a template note and a translator's comment
// above one entry, all of fuzzy, previous and source above another, and a comment just before a
// section line. The source of Save.Caption is written in double quotes, so the expected text keeps
// its blanks, " Save ", but not the quotes.
TEST(EntryMarks, EachEntryHasTheMarksAboveItInItsSection) {
    const LanguageFile file = LanguageFile::Parse(kMarked);
    struct Case {
        const char* key;
        const char* section;
        std::optional<std::string> source, previous;
        bool fuzzy, kept;
        std::vector<std::string> comments;
    } cases[] = {
        {"Open.Caption", "Main", "Open", std::nullopt, false, false, {"; the customer asked for this word"}},
        {"Save.Caption", "Main", " Save ", "Save file", true, false, {}},
        {"Ok.Caption", "Main", "OK", std::nullopt, false, true, {}},
        {"Cancel.Caption", "Main", "Cancel", std::nullopt, false, false, {}},
    };
    for (const Case& c : cases) {
        // Marks finds an entry by its address in the file's own array, so it must be given the
        // very object FindEntry points to. A copy of the entry lies outside that array and would
        // get null.
        const LanguageFile::Entry* entry = file.FindEntry(c.section, c.key);
        ASSERT_NE(entry, nullptr) << c.key;
        const EntryMarks* marks = file.Marks(*entry);
        ASSERT_NE(marks, nullptr) << c.key;
        EXPECT_EQ(marks->source, c.source) << c.key;
        EXPECT_EQ(marks->previous, c.previous) << c.key;
        EXPECT_EQ(marks->fuzzy, c.fuzzy) << c.key;
        EXPECT_EQ(marks->kept, c.kept) << c.key;
        // Open.Caption has two plain comment lines above it, and only one is expected: the parser
        // drops "; from MAIN.DFM" because IsTemplateNote knows it.
        EXPECT_EQ(marks->comments, c.comments) << c.key << ": the template's own notes are no comment of the translator";
    }
    // The comment above [Other] was handed to Main when that section closed, and the pending marks
    // were emptied. An entry with nothing pending gets no record at all, so the answer is null and
    // not an empty EntryMarks.
    EXPECT_EQ(file.Marks(*file.FindEntry("Other", "Plain.Caption")), nullptr)
        << "a section line ends what lay above it";
    EXPECT_EQ(file.FindEntry("Main", "Save.Caption")->value, "Ment") << "the value is what the run writes";
    // Parse only stores the recorded code page and leaves the bytes as they are; decoding by the
    // record happens in Load.
    EXPECT_EQ(file.RecordedCodePage(), CodePage::Windows1250);
    EXPECT_TRUE(file.MarksEntries());
    EXPECT_TRUE(file.RecordsSources());

    // The size is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(file.ObsoleteEntries().size(), 2u);
    const LanguageFile::ObsoleteEntry& old = file.ObsoleteEntries()[0];
    EXPECT_EQ(old.section, "Main");
    EXPECT_EQ(old.key, "Old.Caption");
    EXPECT_EQ(old.value, "Régi");
    // The line in the file is ";~ obsolete: ;~ source: Old button". The obsolete prefix comes off
    // first, and what remains is read as an ordinary mark line into marks pending for obsolete
    // entries alone, so these cannot reach a live entry.
    EXPECT_EQ(old.marks.source, "Old button");
    EXPECT_EQ(old.marks.comments, std::vector<std::string>{"; said by the customer"});
    EXPECT_EQ(file.ObsoleteEntries()[1].section, "Gone");
    EXPECT_EQ(file.FindEntry("Main", "Old.Caption"), nullptr) << "no lookup finds an obsolete entry";
}

// A translator's comment lines that stand above no entry: before the first
// section the file's header, below a section's last entry (also of the
// obsolete lines) the section's close. The template's own notes and the
// marks are neither.
TEST(EntryMarks, CommentsAboveNoEntryAreKeptWhereTheyStand) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        const char* text;
        Lines header;
        // A list of pairs and not a map, since a repeated section is listed again under the same
        // name: the case with two [F] lines expects two elements, each with its own comment.
        std::vector<std::pair<std::string, Lines>> closing;  // section -> its closing comments
        // The last number of a closing is how many obsolete entries had been read when it was
        // reached. In the last case Old comes first, so both [Gone] closings say 1, the second
        // having no entry of its own; A and B follow, so [Other] says 3.
        std::vector<LanguageFile::ObsoleteClosing> obsolete;
    } cases[] = {
        {"the template's header and the translator's",
         "; Language file template: every text that a translation run looks up in the form files\r\n"
         "; below C:\\Vesko, with the text the form holds now. Translate the values;\r\n"
         ";~ code page: 1252\r\n"
         "; The translations of VSKLANG.GER are carried over; keys it lacks are marked\r\n"
         "; Translated by Anna Berg, 2026\r\n"
         "\r\n"
         ";   reviewed by Jan\r\n"
         ";~ source: nothing's\r\n"
         "[F]\r\nK=v\r\n",
         {"; Translated by Anna Berg, 2026", ";   reviewed by Jan"}, {{"F", {}}}, {}},
        {"a section's last lines, above the next section and at the end",
         "[F]\r\n; from F.DFM\r\nK=v\r\n; F is done\r\n;~ source: a mark above no entry\r\n; checked\r\n\r\n"
         "[G]\r\nK=v\r\n; G too\r\n",
         {}, {{"F", {"; F is done", "; checked"}}, {"G", {"; G too"}}}, {}},
        {"a section without entries, and one repeated",
         "[F]\r\n; nothing here yet\r\n[F]\r\nK=v\r\n; the second F's\r\n", {},
         {{"F", {"; nothing here yet"}}, {"F", {"; the second F's"}}}, {}},
        {"the heading of the obsolete lines closes nothing",
         "[F]\r\nK=v\r\n; F's end\r\n\r\n"
         "; Obsolete: entries of A.GER that no form looks up any more, kept until you delete them:\r\n"
         ";~ obsolete: [Gone]\r\n;~ obsolete: ; above Old\r\n;~ obsolete: Old=alt\r\n;~ obsolete: ; Gone's end\r\n"
         ";~ obsolete: [Gone]\r\n;~ obsolete: ; an empty one's\r\n;~ obsolete: [Other]\r\n;~ obsolete: A=a\r\n"
         ";~ obsolete: B=b\r\n;~ obsolete: ; the last\r\n",
         {}, {{"F", {"; F's end"}}},
         {{"Gone", {"; Gone's end"}, 1}, {"Gone", {"; an empty one's"}, 1}, {"Other", {"; the last"}, 3}}},
    };
    for (const Case& c : cases) {
        const LanguageFile file = LanguageFile::Parse(c.text);
        // Blanks are trimmed only at the ends of a line, so the three after the ";" survive in the
        // second header comment. The source mark before [F] is pending when the section line comes
        // and is discarded there, so K gets no source.
        EXPECT_EQ(file.HeaderComments(), c.header) << c.what;
        ASSERT_EQ(file.Sections().size(), c.closing.size()) << c.what;
        for (std::size_t i = 0; i < c.closing.size(); ++i) {
            EXPECT_EQ(file.Sections()[i].name, c.closing[i].first) << c.what;
            // A mark that no entry follows is dropped without splitting the comments around it: ";
            // F is done" and "; checked" end up side by side in F's list.
            EXPECT_EQ(file.Sections()[i].closingComments, c.closing[i].second) << c.what << ", " << c.closing[i].first;
        }
        ASSERT_EQ(file.ObsoleteClosings().size(), c.obsolete.size()) << c.what;
        for (std::size_t i = 0; i < c.obsolete.size(); ++i) {
            EXPECT_EQ(file.ObsoleteClosings()[i].section, c.obsolete[i].section) << c.what;
            EXPECT_EQ(file.ObsoleteClosings()[i].comments, c.obsolete[i].comments) << c.what;
            EXPECT_EQ(file.ObsoleteClosings()[i].after, c.obsolete[i].after) << c.what;
        }
        // Comments that close a section are no entry's.
        for (const LanguageFile::Section& section : file.Sections())
            for (const LanguageFile::Entry& e : section.entries) {
                // Null is accepted because an entry without marks has no record. The check guards
                // against a closing comment slipping to the next entry, such as "; nothing here
                // yet" to the K of the second [F].
                const EntryMarks* marks = file.Marks(e);
                EXPECT_TRUE(!marks || marks->comments.empty()) << c.what;
            }
    }
    const LanguageFile marked = LanguageFile::Parse(kMarked);
    EXPECT_EQ(marked.Sections()[0].closingComments, std::vector<std::string>{"; a comment at the section's end closes it"});
}

// With source and form text both "Open", the value "Nyit" is translated and the value "Open" is
// still to translate. A form text of "Open file" makes either one to review. The kept mark counts
// only while the value is still the form's text: "Rendben" under a kept "OK" is a translation.
TEST(EntryMarks, TheStatesAsGettextCountsThem) {
    // The previous text comes last, out of the order in the struct, so that the many cases without
    // one can leave it out.
    auto marks = [](std::optional<std::string> source, bool fuzzy = false, bool kept = false,
                    std::optional<std::string> previous = std::nullopt) {
        EntryMarks m;
        m.source = std::move(source);
        m.fuzzy = fuzzy;
        m.kept = kept;
        m.previous = std::move(previous);
        return m;
    };
    struct Case {
        const char* what;
        // Nothing here stands for an entry without marks and is passed on as a null pointer, which
        // is not the same input as an empty EntryMarks.
        std::optional<EntryMarks> marks;
        std::string value;
        std::optional<std::string> formText;
        EntryState state;
        ReviewReason why;
    } cases[] = {
        {"translated", marks("Open"), "Nyit", "Open", EntryState::Translated, ReviewReason::None},
        {"the template's offer", marks("Open"), "Open", "Open", EntryState::StillToTranslate, ReviewReason::None},
        {"kept on purpose", marks("OK", false, true), "OK", "OK", EntryState::Kept, ReviewReason::None},
        {"the form's text changed", marks("Open"), "Nyit", "Open file", EntryState::ToReview,
         ReviewReason::SourceChanged},
        {"an offer whose text changed", marks("Open"), "Open", "Open file", EntryState::ToReview,
         ReviewReason::SourceChanged},
        {"marked, with its previous text", marks("Open file", true, false, "Open"), "Nyit", "Open file",
         EntryState::ToReview, ReviewReason::SourceChanged},
        {"carried by its text", marks("Open", true), "Nyit", "Open", EntryState::ToReview,
         ReviewReason::CarriedByText},
        {"no plain text in the form", marks("Open"), "Nyit", std::nullopt, EntryState::ToReview,
         ReviewReason::SourceChanged},
        {"no marks, translated", std::nullopt, "Nyit", "Open", EntryState::Translated, ReviewReason::None},
        {"no marks, the form's text", std::nullopt, "Open", "Open", EntryState::StillToTranslate,
         ReviewReason::None},
        {"kept, but translated after all", marks("OK", false, true), "Rendben", "OK", EntryState::Translated,
         ReviewReason::None},
    };
    for (const Case& c : cases) {
        ReviewReason why = ReviewReason::None;
        const EntryMarks* m = c.marks ? &*c.marks : nullptr;
        EXPECT_EQ(StateOf(m, c.value, c.formText, &why), c.state) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        // HeldForReview sees neither the value nor the state, yet must agree with StateOf on every
        // row. If one rule changed without the other, a run could write a translation that the
        // statistics count as to review.
        EXPECT_EQ(HeldForReview(m, c.formText), c.state == EntryState::ToReview) << c.what;
    }
    EXPECT_STREQ(EntryStateName(EntryState::StillToTranslate), "stillToTranslate");
}

TEST(EntryMarks, WrittenAsTheReaderReadsThem) {
    EntryMarks m;
    m.comments = {"; checked with the customer"};
    m.fuzzy = true;
    m.fuzzyNote = "the form's text changed";
    // The blank at the end is deliberate: the reader trims a mark's text, so without the quotes
    // expected below it would come back as "Save file".
    m.previous = "Save file ";
    m.source = "Save";
    const std::string lines = MarkLines(m);
    // The order is fixed by MarkLines and not by the assignments above, and a mark that is not
    // set, here kept, writes no line.
    EXPECT_EQ(lines,
              "; checked with the customer\r\n;~ fuzzy: the form's text changed\r\n;~ previous: \"Save file \"\r\n"
              ";~ source: Save\r\n");
    // The marks have to stand between the section line and the entry. Put before "[F]", they would
    // be discarded when the section opens.
    const LanguageFile file = LanguageFile::Parse("[F]\r\n" + lines + "S.Caption=Ment\r\n");
    const EntryMarks* read = file.Marks(*file.FindEntry("F", "S.Caption"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->comments, m.comments);
    EXPECT_EQ(read->fuzzy, true);
    EXPECT_EQ(read->fuzzyNote, m.fuzzyNote);
    EXPECT_EQ(read->previous, m.previous);
    EXPECT_EQ(read->source, m.source);
    EXPECT_EQ(ObsoleteLine("K=v"), ";~ obsolete: K=v");
    EXPECT_EQ(ObsoleteLineContent(";~ obsolete: K=v"), "K=v");
    EXPECT_EQ(ObsoleteLineContent(";~ source: v"), std::nullopt);
    // Neither this record nor an obsolete line brings its own line end, unlike the lines from
    // MarkLines.
    EXPECT_EQ(CodePageRecord(CodePage::Windows1251), ";~ code page: 1251");
}

TEST(EntryMarks, TheTemplatesNotesAreToldFromATranslatorsComments) {
    for (const char* note : {"; from MAIN.DFM", ";   SUB\\B.DFM", "; new", "; new: the old file has no section of this name",
                             "; changed: the form's text was \"a\", is now \"b\";", "; check the translation, then",
                             "; suggestion, the translation of the same text at [F] K:", "; carried by its text from [F] K",
                             "; N1.Caption left out: its text holds a line break; looked up in", ";~ anything",
                             "; Obsolete: entries of VSKLANG.GER that no form looks up any more, kept until you delete them:",
                             "; below /opt/vesko, with the text the form holds now. Translate the values;",
                             "; a key left out, or given the value #0, keeps the form's own text.",
                             "; The translations of OLD.GER are carried over; keys it lacks are marked",
                             "; MAIN.DFM: the run stops on this form file: Invalid stream format."})
        EXPECT_TRUE(IsTemplateNote(note)) << note;
    // These are near misses of the notes above: "; newer" begins like "; new", "; from the
    // customer" like "; from MAIN.DFM", and "; below the 40 characters" lacks the fixed ending of
    // the folder line. A comment wrongly taken for a note would be skipped by the parser, and the
    // translator's words would be lost with the next template.
    for (const char* comment : {"; the customer's word", "; newer wording, agreed", ";reviewed", "; changed by Anna",
                                "; from the customer: keep it short", ";   as agreed with Anna",
                                "; below the 40 characters the dialog gives", "; Obsolete: ask Anna"})
        EXPECT_FALSE(IsTemplateNote(comment)) << comment;
    // An empty note counts as the template's too, so a bare ";~ fuzzy" does not hold back the note
    // the next template writes.
    for (const char* note : {"", "the form's text changed: check the translation, then delete this line and the next",
                             "carried by its text from [F] K: check it, then delete this line"})
        EXPECT_TRUE(IsTemplateFuzzyNote(note)) << note;
    EXPECT_FALSE(IsTemplateFuzzyNote("ask Anna about the term"));
}

TEST(EntryMarks, TheCodePageRecordStandsBeforeTheFirstSection) {
    struct Case {
        const char* text;
        // Nothing found has two meanings, which the unknown text separates. A record after "[F]"
        // is no record and leaves it empty, while 437 is a record that cannot be used and is given
        // back, so that Load can refuse it by name. The second case also shows that a UTF-8
        // byte-order mark, the "cp" prefix and bare LF line ends are accepted.
        std::optional<CodePage> found;
        const char* unknown;
    } cases[] = {
        {"; a template\r\n;~ code page: 1250\r\n[F]\r\n", CodePage::Windows1250, ""},
        {"\xEF\xBB\xBF;~ code page: cp1251\n[F]\n", CodePage::Windows1251, ""},
        {"[F]\r\n;~ code page: 1250\r\n", std::nullopt, ""},
        {";~ code page: 437\r\n[F]\r\n", std::nullopt, "437"},
        {"[F]\r\nK=v\r\n", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        std::string unknown;
        EXPECT_EQ(FindCodePageRecord(c.text, &unknown), c.found) << c.text;
        EXPECT_EQ(unknown, c.unknown) << c.text;
    }
}

// Bytes of a code page: the record or the name tells which; where neither
// does, letters beyond ASCII are not guessed at.
TEST(EntryMarks, ACodePageNothingTellsIsNeverGuessed) {
    const std::string dir = std::string(VSK_BINARY_DIR) + "/entry_marks_test";
    std::filesystem::create_directories(dir);
    // The file name is part of the input, since Load may tell the code page from it: the same
    // bytes are refused as VSKLANG.POL and read as VSKLANG.HUN. Most cases share one name, so each
    // file is written just before it is loaded.
    auto write = [&](const std::string& name, const std::string& bytes) {
        platform::OutputFile f(dir + "/" + name);
        f.Write(bytes);
        f.Close();
        return dir + "/" + name;
    };
    // Neither 9C nor BF follows a UTF-8 lead byte, so these bytes cannot pass for UTF-8 and the
    // code page has to come from elsewhere. They stand on the second line, which is the line the
    // first refusal names.
    const std::string polish = "[F]\r\nK=Od\x9Cwie\xBF\r\n";  // "Odświeź" in Windows-1250
    struct Case {
        const char* what;
        std::string name, bytes;
        LanguageFile::ReadOptions reading;
        // The case with only ASCII expects Windows-1252 although nothing tells it: that is the
        // fallback, allowed because no byte of 80 or above depends on the choice.
        std::optional<CodePage> codePage;  // nothing: refused
        const char* refusal;
    } cases[] = {
        {"a name that tells none", "VSKLANG.POL", polish, {}, std::nullopt,
         "line 2 holds letters beyond ASCII in a code page that neither its name nor its content tells"},
        {"named on the command line", "VSKLANG.POL", polish, {CodePage::Windows1250, std::nullopt, false},
         CodePage::Windows1250, ""},
        {"recorded in the file", "VSKLANG.POL", ";~ code page: 1250\r\n" + polish, {}, CodePage::Windows1250, ""},
        {"the name tells it", "VSKLANG.HUN", polish, {}, CodePage::Windows1250, ""},
        {"only ASCII", "VSKLANG.POL", "[F]\r\nK=Odswiez\r\n", {}, CodePage::Windows1252, ""},
        {"UTF-8 tells its characters", "VSKLANG.POL", "[F]\r\nK=Od\xC5\x9Bwie\xC5\xBC\r\n",
         {CodePage::Windows1250, std::nullopt, false}, CodePage::Windows1250, ""},
        {"the record and the option disagree", "VSKLANG.POL", ";~ code page: 1250\r\n" + polish,
         {CodePage::Windows1252, std::nullopt, false}, std::nullopt,
         "it records its code page as Windows-1250 (\";~ code page: 1250\"), and Windows-1252 is named for it"},
        {"a record of an unknown code page", "VSKLANG.POL", ";~ code page: 852\r\n" + polish, {}, std::nullopt,
         "its line \";~ code page: 852\" names no code page known here"},
    };
    for (const Case& c : cases) {
        const std::string path = write(c.name, c.bytes);
        try {
            const LanguageFile file = LanguageFile::Load(path, c.reading);
            // Reached only when Load did not throw. It catches a missing refusal and also guards
            // the dereference on the next line.
            ASSERT_TRUE(c.codePage) << c.what << ": not refused";
            EXPECT_EQ(file.TextCodePage(), *c.codePage) << c.what;
        } catch (const EEncodingError& e) {
            EXPECT_FALSE(c.codePage) << c.what << ": " << e.Message();
            EXPECT_NE(e.Message().find(c.refusal), std::string::npos) << c.what << ": " << e.Message();
            // Each refusal in this table has to name the option that settles it. Load's refusals
            // of a binary form and of UTF-16 without its mark do not mention --code-page, so such
            // cases would need a check of their own.
            EXPECT_NE(e.Message().find("--code-page"), std::string::npos) << c.what << ": the fix named";
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vsk::engine
