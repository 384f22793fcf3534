/*
 * Checks the export and import commands against each other and against the tools translators use,
 * by running those tools through the shell. Most tests build a small tree of forms and a language
 * file, export it, let a tool check, count or change the result, and compare the counts with those
 * the commands report. Others import files directly and look at the messages and the language file
 * written. A tool that is not installed skips the rest of its test or just its own case, so the
 * tests also pass on a machine without it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "cli/cli.h"
#include "cli/form_tree.h"
#include "cli/exchange_test_tree.h"
#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;
using test::Snapshot;

// The shell's own lookup is used, so a tool counts as present exactly when the commands run later
// through the shell would find it.
bool HasTool(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// What a shell command prints on both streams, and its exit status.
std::pair<int, std::string> Shell(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return {-1, ""};
    char buffer[4096];
    // Read to the end before pclose: a command with more output than the pipe holds would
    // otherwise wait for a reader or be cut off.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    const int status = pclose(p);
    // -1 stands for a command that did not start or was ended by a signal. For a list or pipe the
    // shell reports the status of its last command.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// What a template does not offer comes back too: a translation of a text
// with a line break, of a menu separator, and an entry no form looks up.
TEST(ExportCommand, EntriesNoTemplateOffersGoOutAndComeBack) {
    test::TempTree tree;
    tree.Write("forms/A.DFM", formfile::TextToFormFile("object A: TA\r\n  Caption = 'Two'#13#10'lines'\r\n"
                                                       "  object B: TMenuItem\r\n    Caption = '-'\r\n  end\r\n"
                                                       "  object C: TButton\r\n    Caption = 'Ok'\r\n  end\r\nend\r\n"));
    // A.Caption and B.Caption count as translated, C.Caption as kept, and Gone.Caption, which no
    // form has, as obsolete: the 2, 1 and 1 expected below.
    tree.Write("VSKLANG.GER", "[A]\r\nA.Caption=Zwei Zeilen\r\nB.Caption=--\r\nC.Caption=#0\r\nGone.Caption=Weg\r\n");
    for (const char* format : {"po", "xliff"}) {
        SCOPED_TRACE(format);
        const std::string out = tree.Path(std::string("out.") + format), back = tree.Path(std::string("back-") + format);
        Result e = Vsktrans({"export", "--format", format, tree.Path("VSKLANG.GER"), tree.Path("forms"), out});
        ASSERT_EQ(e.status, kSuccess) << e.err;
        // "#0" keeps the form's text on purpose: kept.
        EXPECT_NE(e.err.find("2 translated, 0 to review, 0 still to translate, 1 kept, 1 obsolete"), std::string::npos) << e.err;
        // Needed before the import writes into it and before the forms are copied below it, as
        // copying makes only the last folder of a path.
        fs::create_directories(back);
        Result i = Vsktrans({"import", out, tree.Path("forms"), back + "/VSKLANG.GER"});
        ASSERT_EQ(i.status, kSuccess) << i.err;
        const std::string language = platform::ReadWholeFile(back + "/VSKLANG.GER");
        EXPECT_NE(language.find("\r\nA.Caption=Zwei Zeilen\r\n"), std::string::npos) << language;
        EXPECT_NE(language.find("\r\nB.Caption=--\r\n"), std::string::npos) << language;
        // A run with it makes the form the original file makes.
        for (const std::string& copy : {back + "/run-original", back + "/run-back"}) fs::copy(tree.Path("forms"), copy);
        ASSERT_EQ(Vsktrans({"run", tree.Path("VSKLANG.GER"), back + "/run-original"}).status, kSuccess);
        ASSERT_EQ(Vsktrans({"run", back + "/VSKLANG.GER", back + "/run-back"}).status, kSuccess);
        EXPECT_EQ(platform::ReadWholeFile(back + "/run-back/A.DFM"), platform::ReadWholeFile(back + "/run-original/A.DFM"));
        // Without this the comparison above would also hold if both runs had left the form
        // unchanged.
        EXPECT_NE(platform::ReadWholeFile(back + "/run-back/A.DFM"), platform::ReadWholeFile(tree.Path("forms/A.DFM")));
        // XLIFF has no place for what no form looks up.
        EXPECT_EQ(language.find(";~ obsolete: Gone.Caption=Weg\r\n") != std::string::npos, std::string(format) == "po") << language;
    }
}

TEST(ExportCommand, ThePoSatisfiesGettextWithTheSameCounts) {
    if (!HasTool("msgfmt")) GTEST_SKIP() << "msgfmt (gettext) is not installed";
    // Generated forms, a section each: check counts each of their keys as
    // the PO holds it.
    Translated t(40, false);
    // One PO serves both msgfmt calls below, first for validity and then for the counts.
    const std::string po = t.work.Path("out.po");
    ASSERT_EQ(Vsktrans({"export", "--format", "po", t.work.Path("VSKLANG.GER"), t.folder, po}).status, kSuccess);
    auto [valid, why] = Shell("msgfmt -c --check-format -o /dev/null " + po);
    EXPECT_EQ(valid, 0) << why;
    // check's counts of the entries: gettext counts the kept ones translated.
    Result c = Vsktrans({"check", t.work.Path("VSKLANG.GER"), t.folder});
    // The matches point into c.out, so the result has to stay alive and unchanged while they are
    // read. The bracketed remark is a group that does not capture, which keeps "still to
    // translate" at 3 and "kept" at 4.
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(c.out, counts,
                                  std::regex("each key once: (\\d+) translated[^,]*, (\\d+) to review(?: \\([^)]*\\))?, "
                                             "(\\d+) still to translate[^,]*, (\\d+) kept")))
        << c.out;
    // check counts kept entries apart, while the fixture counts them as translated, as gettext
    // does; hence the sum.
    EXPECT_EQ(std::stoi(counts[1]) + std::stoi(counts[4]), t.translated);
    EXPECT_EQ(std::stoi(counts[2]), t.toReview);
    EXPECT_EQ(std::stoi(counts[3]), t.untranslated);
    // LC_ALL=C makes msgfmt answer in English. It prints its statistics on standard error, which
    // Shell collects too.
    auto [status, statistics] = Shell("LC_ALL=C msgfmt --statistics -o /dev/null " + po);
    // msgfmt leaves out a part that is zero and writes "1 translated message" in the singular, so
    // this text fits only while each of the three counts is at least two.
    EXPECT_NE(statistics.find(std::to_string(t.translated) + " translated messages, " + std::to_string(t.toReview) +
                              " fuzzy translations, " + std::to_string(t.untranslated) + " untranslated messages."),
              std::string::npos)
        << statistics;
}

TEST(ExportCommand, TheXliffAndTheMemoryAreWellFormedAndCountedAsTranslateToolkitCountsThem) {
    Translated t(20);
    const std::string xliff = t.work.Path("out.xlf"), tmx = t.work.Path("out.tmx");
    ASSERT_EQ(Vsktrans({"export", "--format", "xliff", t.work.Path("VSKLANG.GER"), t.folder, xliff}).status, kSuccess);
    ASSERT_EQ(Vsktrans({"export", "--format", "tmx", t.work.Path("VSKLANG.GER"), t.folder, tmx}).status, kSuccess);
    // The exports above are checked even without the tools; a skip here ends the test but keeps
    // what has been found so far.
    if (!HasTool("xmllint")) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    for (const std::string& file : {xliff, tmx}) {
        auto [status, why] = Shell("xmllint --noout " + file);
        EXPECT_EQ(status, 0) << why;
    }
    if (!HasTool("pocount")) GTEST_SKIP() << "pocount (translate-toolkit) is not installed";
    // Filename, Translated Messages, Translated Source Words, Translated Target Words, Fuzzy Messages,
    // Fuzzy Source Words, Untranslated Messages, ...: the same for the XLIFF as for the PO, and the
    // messages as exported (pocount leaves out texts without a word).
    const std::string po = t.work.Path("out.po");
    ASSERT_EQ(Vsktrans({"export", "--format", "po", t.work.Path("VSKLANG.GER"), t.folder, po}).status, kSuccess);
    auto counts = [](const std::string& file) {
        std::vector<std::string> fields;
        // The last line of the table is the row of the one file given. pocount's own messages are
        // dropped before the pipe, so they cannot end up as fields.
        std::stringstream row(Shell("pocount --csv " + file + " 2>/dev/null | tail -1").second);
        for (std::string f; std::getline(row, f, ',');) {
            // Trims blanks and the line end from each field, as otherwise the last one would
            // differ by its newline alone. A field of blanks becomes empty but keeps its place.
            const std::size_t begin = f.find_first_not_of(" \n"), end = f.find_last_not_of(" \n");
            fields.push_back(begin == std::string::npos ? "" : f.substr(begin, end + 1 - begin));
        }
        // Drops the file name, which differs between the files compared. The columns then move
        // down by one: 0 is translated, 3 fuzzy and 5 untranslated messages.
        fields.erase(fields.begin());
        return fields;
    };
    const std::vector<std::string> ofXliff = counts(xliff);
    // An assertion rather than an expectation, because fields up to index 5 are read below.
    ASSERT_GE(ofXliff.size(), 6u);
    EXPECT_EQ(ofXliff, counts(po));
    EXPECT_EQ(ofXliff[0], std::to_string(t.translated));
    EXPECT_EQ(ofXliff[3], std::to_string(t.toReview));
    EXPECT_LE(std::stoi(ofXliff[5]), t.untranslated);
    if (!HasTool("xliff2po")) GTEST_SKIP() << "xliff2po (translate-toolkit) is not installed";
    ASSERT_EQ(Shell("xliff2po " + xliff + " " + t.work.Path("x2p.po")).first, 0);
    // The XLIFF turned into a PO by another program has to give the same row, so its states were
    // understood there as they were meant.
    EXPECT_EQ(counts(t.work.Path("x2p.po")), ofXliff);
}

// A PO edited by the tools of gettext and translate-toolkit comes back as
// those tools meant it.
TEST(ExportCommand, APoEditedByTheTranslatorsToolsImportsAsTheyMeantIt) {
    Translated t(20);
    const std::string po = t.work.Path("out.po");
    ASSERT_EQ(Vsktrans({"export", "--format", "po", t.work.Path("VSKLANG.GER"), t.folder, po}).status, kSuccess);
    // Part of the import's summary line when a tool has changed no state.
    const std::string expectedAll = std::to_string(t.translated) + " translated, " + std::to_string(t.toReview) +
                                    " to review, " + std::to_string(t.untranslated) + " still to translate";
    // Clearing the fuzzy marks turns every entry to review into a translated one: 12 translated
    // and 3 to review would become "15 translated, 0 to review". The untranslated ones stay.
    const std::string cleared = std::to_string(t.translated + t.toReview) + " translated, 0 to review, " +
                                std::to_string(t.untranslated) + " still to translate";
    // $IN and $OUT are not shell variables but marks the loop below replaces. The rows without a
    // cleared mark change only the form of the file, such as msgcat with its narrow lines or
    // msgmerge with the PO as its own template. The pofilter row ends in cp, so the exported PO
    // itself is imported there and the status is that of cp.
    const struct {
        const char* tool;
        std::string command;  // the PO in $IN, the result to $OUT
        std::string counts;
    } cases[] = {
        {"msgattrib", "msgattrib --no-obsolete -o $OUT $IN", expectedAll},
        {"msgattrib", "msgattrib --clear-fuzzy --clear-previous -o $OUT $IN", cleared},
        {"msgmerge", "msgmerge -q --previous -o $OUT $IN $IN", expectedAll},
        {"msgcat", "msgcat -w 30 -o $OUT $IN", expectedAll},
        {"pofilter", "pofilter --nofuzzy -t accelerators $IN $OUT; cp $IN $OUT", expectedAll},
        // po2xliff drops msgctxt and the earlier sources: units are matched
        // by their text, and a fuzzy one stays to review without its earlier text.
        {"po2xliff", "po2xliff $IN $OUT.xlf && mv $OUT.xlf $OUT", expectedAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Leaves out this row only; GTEST_SKIP would end the test and with it the rows still to
        // come.
        if (!HasTool(c.tool)) {
            std::cout << c.tool << " is not installed: " << c.command << " not tried\n";
            continue;
        }
        const std::string edited = t.work.Path("edited");
        // Removes the result of the row before, so a tool that writes nothing cannot pass with an
        // older file.
        fs::remove(edited);
        std::string command = c.command;
        // Replaces every occurrence, as a command may name its input twice. The 3 and 4 are the
        // lengths of the marks; "$OUT.xlf" becomes the path with .xlf after it.
        for (std::size_t at; (at = command.find("$IN")) != std::string::npos;) command.replace(at, 3, po);
        for (std::size_t at; (at = command.find("$OUT")) != std::string::npos;) command.replace(at, 4, edited);
        auto [status, why] = Shell(command);
        ASSERT_EQ(status, 0) << why;
        Result i = Vsktrans({"import", edited, t.folder, t.work.Path("VSKLANG.GER.NEW")});
        EXPECT_NE(i.err.find(c.counts), std::string::npos) << i.err;
    }
}

// A new version of the forms: msgmerge carries the old PO over to the new
// template (the export of an empty translation) as gettext does, and the
// import gives what template --from gives: a changed text to review, a gone
// one kept at the end.
TEST(ExportCommand, APoMergedIntoANewVersionsTemplateComesBackAsTemplateFromCarriesIt) {
    // The whole test rests on the merged file, so nothing is tried without the tool.
    if (!HasTool("msgmerge")) GTEST_SKIP() << "msgmerge (gettext) is not installed";
    test::TempTree tree;
    // Makes both versions of one form: the text of Save differs between them, and the button Old
    // exists only in the first. Caption 'Open' is the same in both and so has to come through as
    // translated.
    auto form = [](const std::string& save, bool old) {
        return formfile::TextToFormFile("object A: TA\r\n  Caption = 'Open'\r\n  object Save: TButton\r\n    Caption = '" +
                                        save + "'\r\n  end\r\n" +
                                        (old ? "  object Old: TButton\r\n    Caption = 'Gone'\r\n  end\r\n" : "") + "end\r\n");
    };
    tree.Write("v1/A.DFM", form("Save file", true));
    tree.Write("v2/A.DFM", form("Save files", false));
    // The source lines record the text each translation was made for. The literal is split after
    // \x96 because the f that follows is a hex digit and would be read as part of the escape.
    tree.Write("VSKLANG.GER", "[A]\r\n;~ source: Open\r\nA.Caption=\xC3\x96" "ffnen\r\n;~ source: Save file\r\n"
                              "Save.Caption=Datei speichern\r\n;~ source: Gone\r\nOld.Caption=Weg\r\n");
    // With an empty language file every entry is exported untranslated, which is what gettext
    // expects of a template.
    tree.Write("EMPTY.GER", "");
    ASSERT_EQ(Vsktrans({"export", "--format", "po", tree.Path("VSKLANG.GER"), tree.Path("v1"), tree.Path("v1.po")}).status, kSuccess);
    ASSERT_EQ(Vsktrans({"export", "--format", "po", tree.Path("EMPTY.GER"), tree.Path("v2"), tree.Path("v2.pot")}).status, kSuccess);
    // The old translations come first and the new template second. --previous keeps the earlier
    // text in "#|" lines, from which the import can tell what has changed.
    auto [status, why] = Shell("msgmerge -q --previous -o " + tree.Path("merged.po") + " " + tree.Path("v1.po") + " " + tree.Path("v2.pot"));
    ASSERT_EQ(status, 0) << why;
    const std::string merged = platform::ReadWholeFile(tree.Path("merged.po"));
    // Save.Caption keeps its context while its text changes from "Save file" to "Save files", so
    // msgmerge carries the translation over and marks it fuzzy.
    EXPECT_NE(merged.find("#, fuzzy\n#| msgctxt \"[A] Save.Caption\"\n#| msgid \"Save file\"\nmsgctxt \"[A] Save.Caption\"\nmsgid \"Save files\"\n"), std::string::npos) << merged;
    fs::create_directories(tree.Path("new"));
    Result i = Vsktrans({"import", tree.Path("merged.po"), tree.Path("v2"), tree.Path("new/VSKLANG.GER")});
    EXPECT_EQ(i.status, kSuccess) << i.err;
    // A.Caption is unchanged and translated, Save.Caption is to review, and Old.Caption, gone from
    // the new forms, is obsolete.
    EXPECT_NE(i.err.find("1 translated, 1 to review, 0 still to translate, 0 kept, 1 obsolete"), std::string::npos) << i.err;
    const std::string imported = platform::ReadWholeFile(tree.Path("new/VSKLANG.GER"));
    EXPECT_NE(imported.find(";~ fuzzy: the form's text changed: check the translation, then delete this line and the next\r\n"
                            ";~ previous: Save file\r\n;~ source: Save files\r\nSave.Caption=Datei speichern\r\n"),
              std::string::npos)
        << imported;
    EXPECT_NE(imported.find(";~ obsolete: Old.Caption=Weg\r\n"), std::string::npos) << imported;
    // What template --from makes of the old file, but for the file named in its header.
    Result t = Vsktrans({"template", "--from", tree.Path("VSKLANG.GER"), tree.Path("v2")});
    // Cuts off the header, everything before the first section, since it names the file the result
    // was made from.
    auto body = [](const std::string& text) { return text.substr(text.find("\r\n[A]")); };
    std::string expected = body(t.out);
    std::string got = body(imported);
    for (std::string* text : {&expected, &got}) {
        // The remark on the obsolete entries names the source file as well. It is cut from
        // "entries of " up to " that no form" in both texts, and the rest has to agree byte for
        // byte.
        const std::size_t named = text->find("entries of "), end = text->find(" that no form");
        ASSERT_TRUE(named != std::string::npos && end != std::string::npos) << *text;
        text->erase(named, end - named);
    }
    EXPECT_EQ(got, expected);
}

// One entry fits, one has another source text, one names a key no form has and one a section no
// form has. The misfits make the import fail, yet the usable entries are written.
TEST(ImportCommand, EntriesTheFormsCannotUseAreReportedOneByOne) {
    test::TempTree tree;
    tree.Write("forms/A.DFM", formfile::TextToFormFile("object A: TA\r\n  Caption = 'Open'\r\n  Hint = 'Close'\r\nend\r\n"));
    tree.Write("in.po",
               "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
               "msgctxt \"[A] A.Caption\"\nmsgid \"Open\"\nmsgstr \"\xC3\x96" "ffnen\"\n\n"
               "msgctxt \"[A] A.Hint\"\nmsgid \"Shut\"\nmsgstr \"Schlie\xC3\x9F" "en\"\n\n"
               "msgctxt \"[A] Gone.Caption\"\nmsgid \"Gone\"\nmsgstr \"Weg\"\n\n"
               "msgctxt \"[B] B.Caption\"\nmsgid \"Bee\"\nmsgstr \"Biene \xE2\x82\xAC \xE2\x80\x94\"\n");
    Result r = Vsktrans({"import", tree.Path("in.po"), tree.Path("forms"), tree.Path("VSKLANG.GER")});
    EXPECT_EQ(r.status, kFailure);
    const std::string expected[] = {
        ":9: [A] A.Hint: its source \"Shut\" is not the form's text \"Close\": taken as a translation to review",
        ":13: [A] Gone.Caption: no form looks up this key: its translation \"Weg\" is not used",
        ":17: [B] B.Caption: no form looks up this key",
    };
    for (const std::string& e : expected) EXPECT_NE(r.err.find(e), std::string::npos) << e << "\n" << r.err;
    const std::string written = platform::ReadWholeFile(tree.Path("VSKLANG.GER"));
    EXPECT_NE(written.find("A.Caption=\xC3\x96" "ffnen\r\n"), std::string::npos) << written;
    // The translation of "Shut" is kept for review: the PO's source is written as the previous
    // text and the form's text as the current source.
    EXPECT_NE(written.find(";~ previous: Shut\r\n;~ source: Close\r\nA.Hint=Schlie\xC3\x9F" "en\r\n"), std::string::npos) << written;
}

// Each case pairs a content with a part of the message it has to bring, from files of another kind
// to PO and XLIFF files with broken syntax.
TEST(ImportCommand, AFileThatIsNeitherPoNorXliffIsRefusedNamingWhatItIs) {
    test::TempTree tree;
    tree.Write("forms/A.DFM", formfile::TextToFormFile("object A: TA\r\n  Caption = 'Open'\r\nend\r\n"));
    const struct {
        const char* content;
        const char* said;
    } cases[] = {
        {"[A]\r\nA.Caption=Auf\r\n", "a language file (INI)"},
        {"<html><body/></html>", "XML that is neither XLIFF nor TMX"},
        {"object A: TA\r\nend\r\n", "a form's text form"},
        {"TPF0\x00\x01", "a binary form file."},
        {"\x01\x02\x00\x01", "binary data."},
        {"<?xml version=\"1.0\"?>\n<tmx version=\"1.4\"><header/><body/></tmx>\n",
         "is a translation memory (TMX), which names no keys: give it to check or template as --memory."},
        {"<xliff version=\"1.2\"><file><body><trans-unit>", "not well-formed XML"},
        {"msgid \"a\"\nmsgstr \"b\n", "not a valid PO file: a string without its quotes on line 2"},
    };
    for (const auto& c : cases) {
        const std::string said = c.said;
        // A plain char pointer does not know its length and strlen stops at the first NUL, so the
        // bytes to add are chosen by the expected message. "TPF0" gives 4 + 2 = 6 bytes, with the
        // NUL and the byte after it; the binary data gives 2 + 1 = 3 and ends in its NUL.
        const std::size_t nuls = said.starts_with("a binary form") ? 2 : said.starts_with("binary") ? 1 : 0;
        tree.Write("in", std::string(c.content, std::strlen(c.content) + nuls));
        Result r = Vsktrans({"import", tree.Path("in"), tree.Path("forms"), tree.Path("OUT")});
        EXPECT_EQ(r.status, kFailure) << c.content;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // A file of the wrong kind as a whole: no line of it is blamed.
        if (!said.starts_with("not ")) {
            // Only messages that begin with "not " are about faulty syntax and may name a line.
            EXPECT_EQ(r.err.find(" on line"), std::string::npos) << r.err;
        }
        // A refused import must not leave an output file behind, not even an empty one.
        EXPECT_FALSE(fs::exists(tree.Path("OUT")));
    }
}

}  // namespace
}  // namespace vsk::cli
