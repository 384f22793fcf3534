// Whole runs over real forms: language files in every encoding an editor
// writes, a language file the code page cannot hold, the bytes a form file
// carries behind its form resource, forms that come out as they were, and a
// run stopped from outside.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "language/ascii_case.h"
#include "review/dry_run.h"
#include "review/language_template.h"
#include "engine/run.h"
#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::engine {
namespace {

namespace fs = std::filesystem;

// The trailing slash matters, since file names are appended to this directly. VSK_SHARED_DIR has
// to be a string literal for the two parts to join.
const std::string kCorpus = VSK_SHARED_DIR "/corpus/binary/";
// Carries 6,924 bytes after its form resource: the form again, as text.
const std::string kTrailingBytesForm = "MarcoDelphiBooks__MasteringDelphi5__IconsF.dfm";

// Records what a run reports, in the order of the calls, so that a test can compare whole lists
// with its paths. Nothing is cleared between runs: a test that runs twice and wants separate lists
// assigns a fresh Observer, which also drops the hook.
class Observer : public RunObserver {
public:
    std::vector<std::string> forms, changed, notListed;
    // Optional; called at the end of FormFileDone, thus inside the run and after the form has been
    // recorded. The stop test uses it to act at a known point between two forms.
    std::function<void()> afterForm;
    void ShowLanguageFile(const std::string&) override {}
    void ShowFormFile(const std::string& path) override { forms.push_back(path); }
    void ProcessPendingEvents() override {}
    void LanguageFileNotFound() override {}
    void FormFileDone(const std::string& path, bool wasChanged) override {
        if (wasChanged) changed.push_back(path);
        if (afterForm) afterForm();
    }
    void FolderNotListed(const std::string& path) override { notListed.push_back(path); }
};

// Every file below `root` with its content, by relative path.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> files;
    // Folders themselves are left out, so an empty one does not show in a comparison. The keys use
    // forward slashes on every platform, which lets tests look up "1.DFM" or "a/2.DFM" as they
    // wrote them.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).generic_string()] = platform::ReadWholeFile(e.path().string());
    return files;
}

// The corpus forms that both conversions take, by file name.
std::map<std::string, std::string> CorpusForms() {
    std::map<std::string, std::string> forms;
    for (const auto& e : fs::directory_iterator(kCorpus)) {
        std::string content = platform::ReadWholeFile(e.path().string());
        try {
            formfile::TextToFormFile(formfile::FormFileToText(content));
        } catch (const Exception&) {
            // A form that either conversion refuses is left out, not counted as a failure; the
            // tests that use this map are about runs over convertible forms.
            continue;
        }
        // The bytes as read from disk are kept, not those of the trial conversion, so later
        // comparisons are with the real file.
        forms[e.path().filename().string()] = content;
    }
    return forms;
}

// The name of a form's root object, which the tests use as its section name in the language file.
// It is cut from the first line of the form's text: in "object About: TAbout" the first blank is
// at 6, so the name begins at 7 and runs to the colon at 12, giving "About".
std::string RootName(const std::string& form) {
    std::string text = formfile::FormFileToText(form);
    std::string first = text.substr(0, text.find('\r'));
    std::size_t begin = first.find(' ') + 1;
    return first.substr(begin, first.find(':') - begin);
}

// The UTF-16 text as UTF-8, UTF-16 LE or BE bytes.
std::string Utf8(std::u16string_view text) {
    std::string out;
    // Each UTF-16 unit is encoded by itself and surrogate pairs are not joined, so the test texts
    // must stay within U+0000 to U+FFFF.
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes, 5 and 6 bits: "ö", U+00F6, gives C3 B6.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes, 4, 6 and 6 bits: the dash U+2013 gives E2 80 93.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
std::string Utf16(std::u16string_view text, bool little) {
    // The byte-order mark is always written here, while Utf8 writes none and its caller puts one
    // in front where a case needs it.
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : text) {
        // The low byte goes first for little-endian: "Ш", U+0428, becomes 28 04, and 04 28 in
        // big-endian.
        out += static_cast<char>(little ? c & 0xFF : c >> 8);
        out += static_cast<char>(little ? c >> 8 : c & 0xFF);
    }
    return out;
}

// For ASCII only: where char is signed, a byte from 0x80 up would be sign-extended into a wrong
// character.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Holds the settings and the observer that the runs of one test share. GoogleTest builds a new
// fixture for each test, so neither carries over to the next test, but both keep their state from
// one Run to another within a test.
class RunOnCorpus : public ::testing::Test {
public:
    void SetUp() override {
        if (!fs::exists(kCorpus)) GTEST_SKIP() << "corpus not found at " << kCorpus;
    }
    // Three real forms, one a level, and `language` as the language file `name`.
    std::vector<std::string> MakeTree(test::TempTree& tree, const std::string& name, const std::string& language) {
        const char* forms[] = {"MarcoDelphiBooks__MasteringDelphi3__ABOUT.DFM",
                               "MarcoDelphiBooks__MasteringDelphi3__BORDERSF.DFM",
                               "MarcoDelphiBooks__MasteringDelphi4__CalForm.dfm"};
        // The order is relied on: tests compare the observer's lists with the returned paths, so
        // these must be in the order in which the run reaches the forms.
        const char* places[] = {"1.DFM", "a/2.DFM", "a/b/3.DFM"};
        std::vector<std::string> paths;
        for (int i = 0; i < 3; ++i) {
            tree.Write(places[i], platform::ReadWholeFile(kCorpus + forms[i]));
            paths.push_back(tree.Path(places[i]));
        }
        // The language text needs the forms' root names, which are known only once the forms are
        // written. Most tests therefore pass an empty text here and write the file again
        // afterwards.
        tree.Write(name, language);
        return paths;
    }
    // The language file's text for the three forms: each form's caption.
    std::u16string Language(const std::vector<std::string>& paths, const std::u16string& caption) {
        std::u16string text;
        // Two lines for each form, with its index behind the caption: for u"Neu " the captions are
        // "Neu 0", "Neu 1" and "Neu 2". Different captions would reveal a form that got another's
        // text.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            std::u16string section = Widen(RootName(platform::ReadWholeFile(paths[i])));
            text += u"[" + section + u"]\r\n" + section + u".Caption=" + caption + Widen(std::to_string(i)) + u"\r\n";
        }
        return text;
    }
    RunResult Run(const std::string& languageFile, const std::string& root) {
        // The temporary files go into the tree itself, so that one left behind turns up in a
        // Snapshot of it.
        settings.tempFolder = root;
        return RunTranslation(languageFile, root, settings, observer);
    }

    // The pointers a test puts in here (stop, files) stay set for its later runs, so what they
    // point to must outlive those runs.
    RunSettings settings;
    Observer observer;
};

// The run with a language file in the code page's own bytes gives the expected forms; the same
// text in four Unicode encodings must then give the same tree.
TEST_F(RunOnCorpus, EveryEncodingOfALanguageFileGivesByteIdenticalForms) {
    struct Case {
        const char* file;
        std::u16string caption;
        std::string codePageBytes;  // the caption in the language's code page
    };
    // The code page bytes are written out by hand, so the expected result does not depend on the
    // conversion under test. The literal is split after \xDF because the "e" that follows is a
    // hexadecimal digit and would be taken into the escape.
    const Case languages[] = {
        {"VSKLANG.GER", u"&Größe sperren – Linksbündig ", "&Gr\xF6\xDF" "e sperren \x96 Linksb\xFCndig "},
        {"VSKLANG.RUS", u"Шрифт «Размер» ", "\xD8\xF0\xE8\xF4\xF2 \xAB\xD0\xE0\xE7\xEC\xE5\xF0\xBB "},
        {"VSKLANG.HUN", u"Betűméret – ", "Bet\xFBm\xE9ret \x96 "},
    };
    for (const Case& language : languages) {
        SCOPED_TRACE(language.file);
        // Without this the changed list would still hold the previous language's forms, and the
        // comparison with this tree's paths would fail.
        observer = Observer();
        test::TempTree reference;
        std::vector<std::string> paths = MakeTree(reference, language.file, "");
        std::u16string text = Language(paths, language.caption);
        // The code page's bytes of the same text, built from the caption's.
        std::string codePageText;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            std::string section = RootName(platform::ReadWholeFile(paths[i]));
            codePageText += "[" + section + "]\r\n" + section + ".Caption=" + language.codePageBytes +
                            std::to_string(i) + "\r\n";
        }
        reference.Write(language.file, codePageText);
        ASSERT_EQ(Run(reference.Path(language.file), reference.Root()), RunResult::Completed);
        const auto expected = Snapshot(reference.Root());
        // This also gives the comparisons below their meaning: if no form took its caption, all
        // the encodings could agree by changing nothing.
        ASSERT_EQ(observer.changed, paths) << "every form takes its new caption";

        const std::pair<const char*, std::string> saved[] = {
            {"UTF-8", Utf8(text)},
            {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + Utf8(text)},
            {"UTF-16 LE", Utf16(text, true)},
            {"UTF-16 BE", Utf16(text, false)},
        };
        // A new tree for each encoding, because the forms of the one before are already
        // translated.
        for (const auto& [how, content] : saved) {
            SCOPED_TRACE(how);
            test::TempTree tree;
            MakeTree(tree, language.file, content);
            ASSERT_EQ(Run(tree.Path(language.file), tree.Root()), RunResult::Completed);
            // The maps are compared by name as well as content, so a missing form or an extra file
            // fails too.
            auto result = Snapshot(tree.Root());
            result[language.file] = expected.at(language.file);  // the language files differ, the forms must not
            EXPECT_EQ(result, expected);
        }
    }
}

TEST_F(RunOnCorpus, ACharacterOutsideTheCodePageStopsTheRunBeforeAnyFormIsTouched) {
    test::TempTree tree;
    std::vector<std::string> paths = MakeTree(tree, "VSKLANG.GER", "");
    std::u16string text = Language(paths, u"Schrift ");
    text += u"[Extra]\r\nLabel1.Caption=Betűméret\r\n";  // line 8: "ű" is no Windows-1252 letter
    tree.Write("VSKLANG.GER", Utf8(text));
    const auto before = Snapshot(tree.Root());
    try {
        Run(tree.Path("VSKLANG.GER"), tree.Root());
        ADD_FAILURE() << "the run went through";
    } catch (const EEncodingError& e) {
        EXPECT_EQ(e.line, 8);
        EXPECT_NE(e.Message().find("line 8: the character U+0171"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(tree.Path("VSKLANG.GER")), std::string::npos) << e.Message();
    }
    // The form list is empty, so the whole language file was converted before the first form was
    // even announced.
    EXPECT_TRUE(observer.forms.empty());
    EXPECT_EQ(Snapshot(tree.Root()), before) << "no form changed, no temporary file made";
}

TEST_F(RunOnCorpus, BytesAfterTheFormResourceStayBehindTheNewResource) {
    const std::string original = platform::ReadWholeFile(kCorpus + kTrailingBytesForm);
    std::size_t resourceEnd = 0;
    // Called for the position alone: resourceEnd becomes the offset of the first byte behind the
    // form resource.
    formfile::FormFileToText(original, resourceEnd);
    // With no bytes behind the resource the comparison at the end would be of two empty strings
    // and prove nothing.
    ASSERT_LT(resourceEnd, original.size()) << "the form carries bytes after its resource";
    const std::string tail = original.substr(resourceEnd);

    test::TempTree tree;
    tree.Write("ICONS.DFM", original);
    const std::string section = RootName(original);
    tree.Write("VSKLANG.TST", "[" + section + "]\r\n" + section + ".Caption=Ikonen\r\n");
    ASSERT_EQ(Run(tree.Path("VSKLANG.TST"), tree.Root()), RunResult::Completed);
    const std::string translated = tree.Read("ICONS.DFM");
    std::size_t newEnd = 0;
    // The new caption can change the resource's length, so its end is measured again. This call
    // sets newEnd and must come before the substr below.
    EXPECT_NE(formfile::FormFileToText(translated, newEnd).find("Caption = 'Ikonen'"), std::string::npos);
    EXPECT_EQ(translated.substr(newEnd), tail);
}

// The translators' guide's promise (docs/translators.md): the template of a
// folder, run as it is, leaves every form as it was (the page values of the
// report component aside, which every run drops).
TEST_F(RunOnCorpus, TheFoldersOwnTemplateLeavesEveryFormAsItWas) {
    // Two trees with the same forms, one run with the template and one with an empty language
    // file. What a run does to a form whatever the language file says happens in both, so the two
    // results can be compared for every form.
    test::TempTree tree, empty;
    const auto forms = CorpusForms();
    for (const auto& [name, content] : forms) {
        tree.Write("forms/" + name, content);
        empty.Write("forms/" + name, content);
    }
    ASSERT_TRUE(forms.count(kTrailingBytesForm));
    // The language file lies beside the forms folder, not in it, which keeps it out of the
    // snapshots that are compared.
    tree.Write("VSKLANG.NEW", MakeLanguageTemplate(tree.Path("forms")).text);
    empty.Write("VSKLANG.NEW", "");
    ASSERT_EQ(Run(tree.Path("VSKLANG.NEW"), tree.Path("forms")), RunResult::Completed);
    ASSERT_EQ(Run(empty.Path("VSKLANG.NEW"), empty.Path("forms")), RunResult::Completed);
    const auto afterTemplate = Snapshot(tree.Path("forms"));
    EXPECT_EQ(afterTemplate, Snapshot(empty.Path("forms")));
    for (const auto& [name, content] : forms) {
        // Searched in upper case, so the property is found however the form spells it. These forms
        // are excused only from matching their original bytes; the comparison of the two trees
        // above still covers them.
        if (UpperAsciiCopy(formfile::FormFileToText(content)).find("PAGE.VALUES = (") != std::string::npos) continue;
        // Compared inside EXPECT_TRUE, so a failure prints the form's name and not two binary
        // files.
        EXPECT_TRUE(afterTemplate.at(name) == content) << name;
    }
    // Covers both runs, as the observer is not reset between them. The message calls front() only
    // when the check fails, and then the list is not empty.
    EXPECT_TRUE(observer.changed.empty()) << observer.changed.front();
}

TEST_F(RunOnCorpus, AFormThatComesOutAsItWasIsLeftUntouched) {
    test::TempTree tree;
    std::vector<std::string> paths = MakeTree(tree, "VSKLANG.TST", "");
    // Only the middle form has a section; the first and the last get no new text.
    tree.Write("VSKLANG.TST", "[" + RootName(tree.Read("a/2.DFM")) + "]\r\n" + RootName(tree.Read("a/2.DFM")) +
                                  ".Caption=Changed\r\n");
    // Whole seconds: some file systems (and Wine) keep no finer time stamps.
    const auto old = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() - std::chrono::hours(48));
    // Two days back, so a rewrite would show in the time stamp even if it wrote the same bytes.
    for (const std::string& p : paths) fs::last_write_time(p, old);
    ASSERT_EQ(Run(tree.Path("VSKLANG.TST"), tree.Root()), RunResult::Completed);
    EXPECT_EQ(observer.forms, paths);
    EXPECT_EQ(observer.changed, std::vector<std::string>{paths[1]});
    EXPECT_EQ(fs::last_write_time(paths[0]), old);
    EXPECT_NE(fs::last_write_time(paths[1]), old);
    EXPECT_EQ(fs::last_write_time(paths[2]), old);

    // Read-only, it still stops the run as its replacement would.
    fs::permissions(paths[0], fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        // The language file has nothing for the read-only form, yet the run must stop at it.
        Run(tree.Path("VSKLANG.TST"), tree.Root());
        ADD_FAILURE() << "a read-only form went through";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + paths[0]);
    }
    fs::permissions(paths[0], fs::perms::owner_all);
}

TEST_F(RunOnCorpus, AStopRequestEndsTheRunBetweenTwoFormsAndLeavesNothingBehind) {
    test::TempTree tree;
    std::vector<std::string> paths = MakeTree(tree, "VSKLANG.TST", "");
    tree.Write("VSKLANG.TST", Utf8(Language(paths, u"Neu ")));
    const auto before = Snapshot(tree.Root());
    std::atomic<bool> stop{false};
    // The run sees the flag through this pointer, and so does the second run further down.
    settings.stop = &stop;
    observer.afterForm = [&] { stop = true; };  // asked during the first form
    try {
        Run(tree.Path("VSKLANG.TST"), tree.Root());
        ADD_FAILURE() << "the run went on";
    } catch (const EAbort& e) {
        EXPECT_EQ(e.Message(), "Operation aborted");
        // The error names the form that would have been next, not the one just finished.
        EXPECT_EQ(e.file, paths[1]) << "the first form left as it was";
    }
    EXPECT_EQ(observer.forms, std::vector<std::string>{paths[0]}) << "the form in hand finished, no other begun";
    auto after = Snapshot(tree.Root());
    EXPECT_NE(after.at("1.DFM"), before.at("1.DFM"));
    // The translated form is put back to its old content in the snapshot, so one comparison covers
    // the other forms and any file left over.
    after["1.DFM"] = before.at("1.DFM");
    EXPECT_EQ(after, before) << "the other forms untouched, the temporary files removed";

    // Asked for during the last form: the forms are done, but the run still
    // says it was stopped.
    test::TempTree last;
    std::vector<std::string> lastPaths = MakeTree(last, "VSKLANG.TST", Utf8(Language(paths, u"Neu ")));
    // settings.stop still points to this flag; left at true, it would ask the second run to stop
    // from the start.
    stop = false;
    observer = Observer();
    // Set anew after each form: false after the first and second, true after the third. The count
    // is right only because the observer was just replaced and its list starts empty.
    observer.afterForm = [&] { stop = observer.forms.size() == 3; };
    EXPECT_THROW(Run(last.Path("VSKLANG.TST"), last.Root()), EAbort);
    EXPECT_FALSE(last.Exists(kTempTextFile));
    EXPECT_FALSE(last.Exists(kTempTranslatedFile));
}

// A file layer that cannot list one folder, as when it may not be read.
class OneFolderUnreadable : public platform::FileSystem {
public:
    // The folder is matched as an exact string, so it must be spelled as the run passes it, here
    // with the slash at the end.
    explicit OneFolderUnreadable(std::string folder) : folder_(std::move(folder)) {}
    bool FileExists(const std::string& p) override { return native_.FileExists(p); }
    // An unreadable folder gives an empty list, just as an empty folder does; CanListFolder below
    // is what tells the two apart. Every other path goes to the native layer.
    std::vector<platform::FolderEntry> ListFolder(const std::string& p, platform::Links links) override {
        return p == folder_ ? std::vector<platform::FolderEntry>{} : native_.ListFolder(p, links);
    }
    bool CanListFolder(const std::string& p) override { return p != folder_ && native_.CanListFolder(p); }
    std::unique_ptr<platform::ReadStream> OpenForReading(const std::string& p) override {
        return native_.OpenForReading(p);
    }
    std::unique_ptr<platform::ScratchFile> CreateScratchFile(const std::string& p) override {
        return native_.CreateScratchFile(p);
    }
    std::unique_ptr<platform::Replacement> BeginReplacement(const std::string& t,
                                                            const platform::FileIdentity& asRead) override {
        return native_.BeginReplacement(t, asRead);
    }
    void DeleteFile(const std::string& p) override { native_.DeleteFile(p); }
    std::unique_ptr<platform::TreeHold> HoldTree(const std::string& p, bool exclusive) override {
        return native_.HoldTree(p, exclusive);
    }
    void FlushFolder(const std::string& p) override { native_.FlushFolder(p); }

private:
    std::string folder_;
    // A reference to the platform's own layer, which this class does not own.
    platform::FileSystem& native_ = platform::NativeFileSystem();
};

TEST_F(RunOnCorpus, AFolderThatCannotBeListedIsNamedAndPassedOver) {
    test::TempTree tree;
    std::vector<std::string> paths = MakeTree(tree, "VSKLANG.TST", "");
    fs::create_directories(tree.Path("empty"));
    OneFolderUnreadable files(tree.Path("a/"));
    settings.files = &files;
    ASSERT_EQ(Run(tree.Path("VSKLANG.TST"), tree.Root()), RunResult::Completed);
    // The form in "a/b/" is missed along with the one in "a/", since its folder is found only by
    // listing "a/".
    EXPECT_EQ(observer.forms, std::vector<std::string>{paths[0]});
    EXPECT_EQ(observer.notListed, std::vector<std::string>{tree.Path("a/")}) << "an empty folder is no failure";

    // The check names it too, and says that the run would not reach every form.
    DryRunSettings drySettings;
    // The check has settings of its own, so the file layer must be set here again.
    drySettings.files = &files;
    TranslationReport report = DryRun(tree.Path("VSKLANG.TST"), tree.Root(), drySettings);
    EXPECT_EQ(report.unlistedFolders, std::vector<std::string>{tree.Path("a/")});
    EXPECT_EQ(report.forms.size(), 1u);
    EXPECT_FALSE(report.AllWell());
    EXPECT_NE(ReportAsText(report).find("Folders that could not be listed (their forms are not reached):\n  " +
                                        tree.Path("a/") + "\n"),
              std::string::npos);
    // One folder is counted, not two: "a/b/" lies below the unlisted one and is never reached.
    EXPECT_NE(ReportAsText(report).find(", 1 folder not listed;"), std::string::npos);
}

}  // namespace
}  // namespace vsk::engine
