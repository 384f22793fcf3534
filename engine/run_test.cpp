#include "engine/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#endif

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <thread>

#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/failing_file_system.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::engine {
namespace {

namespace fs = std::filesystem;

const std::string kCorpus = VSK_SHARED_DIR "/corpus/binary/";

// Real forms: an about box, a form with a string list, and a small form.
const char* const kForms[] = {
    "MarcoDelphiBooks__MasteringDelphi3__ABOUT.DFM",
    "MarcoDelphiBooks__MasteringDelphi3__BORDERSF.DFM",
    "MarcoDelphiBooks__MasteringDelphi4__CalForm.dfm",
};

// What a run shows, in order; `onForm` lets a test act where the user could,
// at the moment a form file is shown.
class RecordingObserver : public RunObserver {
public:
    std::vector<std::string> events;
    std::function<void(const std::string&)> onForm;

    void ShowLanguageFile(const std::string& path) override { events.push_back("language " + path); }
    void ShowFormFile(const std::string& path) override {
        events.push_back("form " + path);
        if (onForm) onForm(path);
    }
    void ProcessPendingEvents() override { events.push_back("events"); }
    void LanguageFileNotFound() override { events.push_back("not found"); }

    std::vector<std::string> Forms() const {
        std::vector<std::string> forms;
        for (const auto& e : events)
            if (e.rfind("form ", 0) == 0) forms.push_back(e.substr(5));
        return forms;
    }
};

// The process's open files where the system lists them (-1 elsewhere).
int OpenDescriptors() {
#ifdef _WIN32
    return -1;  // under Wine "/proc/self/fd" would count Wine's own descriptors
#endif
    std::error_code ec;
    int n = 0;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++n;
    return ec ? -1 : n;
}

// The section name of a form: its root object's name, from the text form.
std::string FormNameOf(const std::string& formFile) {
    std::string text = formfile::FormFileToText(formFile);
    std::string first = text.substr(0, text.find('\r'));
    auto colon = first.find(':');
    return first.substr(first.find(' ') + 1, colon - first.find(' ') - 1);
}

// A tree of three real forms, one a level: the walk takes them in this order
// whatever the file system's order, because a folder's forms come before its
// subfolders.
class RunOnTree : public ::testing::Test {
public:
    void SetUp() override {
        if (!fs::exists(kCorpus)) GTEST_SKIP() << "corpus not found at " << kCorpus;
        const char* places[] = {"1.DFM", "a/2.DFM", "a/b/3.DFM"};
        std::string language;
        for (int i = 0; i < 3; ++i) {
            std::string content = platform::ReadWholeFile(kCorpus + kForms[i]);
            tree.Write(places[i], content);
            paths.push_back(tree.Path(places[i]));
            originals.push_back(content);
            std::string name = FormNameOf(content);
            language += "[" + name + "]\r\n" + name + ".Caption=Translated caption " + std::to_string(i) + "\r\n";
        }
        tree.Write("VSKLANG.TST", language);
        languageFile = tree.Path("VSKLANG.TST");
        settings.tempFolder = tree.Root();
        settings.files = &files;
        tempText = tree.Path(kTempTextFile);
        tempTranslated = tree.Path(kTempTranslatedFile);
    }

    RunResult Run() { return RunTranslation(languageFile, tree.Root(), settings, observer); }

    std::string Current(int i) const { return platform::ReadWholeFile(paths[i]); }
    bool Translated(int i) const {
        std::string text = formfile::FormFileToText(Current(i));
        return text.find("Caption = 'Translated caption " + std::to_string(i) + "'") != std::string::npos;
    }
    // Names in the tree that a replacement could have left.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(tree.Root()))
            if (platform::IsReplacementLeftover(e.path().filename().string())) found.push_back(e.path().string());
        return found;
    }

    test::TempTree tree;
    platform::FailingFileSystem files;
    RecordingObserver observer;
    RunSettings settings;
    std::string languageFile, tempText, tempTranslated;
    std::vector<std::string> paths, originals;
    std::atomic<bool> stop{false};
};

TEST_F(RunOnTree, TranslatesEveryFormInPlaceAndCleansUp) {
    EXPECT_EQ(Run(), RunResult::Completed);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Translated(i)) << paths[i];
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"language " + languageFile, "form " + paths[0], "events", "form " + paths[1],
                                        "events", "form " + paths[2], "events"}));
    EXPECT_FALSE(tree.Exists(kTempTextFile));
    EXPECT_FALSE(tree.Exists(kTempTranslatedFile));
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(files.OpenStreams(), 0);
}

TEST_F(RunOnTree, ReplacedFormKeepsItsPermissionBits) {
    VSK_SKIP_ON_WINDOWS("permission bits (files_windows_test.cpp checks attributes and access rights)");
    ::chmod(paths[0].c_str(), 0640);
    ASSERT_EQ(Run(), RunResult::Completed);
    struct stat st{};
    ASSERT_EQ(::stat(paths[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(RunOnTree, MissingLanguageFileOrAFolderInItsPlaceTouchesNothing) {
    tree.Write("VSKLANG.DIR/x", "");
    for (std::string missing : {tree.Path("VSKLANG.NONE"), tree.Path("VSKLANG.DIR")}) {
        platform::FailingFileSystem watched;
        settings.files = &watched;
        observer.events.clear();
        EXPECT_EQ(RunTranslation(missing, tree.Root(), settings, observer), RunResult::LanguageFileNotFound);
        EXPECT_EQ(observer.events, (std::vector<std::string>{"not found"}));
        EXPECT_EQ(watched.Log(), (std::vector<std::string>{"exists " + missing}));
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Current(i), originals[i]);
}

TEST_F(RunOnTree, TreeWithoutFormsMakesNoTemporaryFile) {
    std::string empty = tree.Path("empty/");
    fs::create_directories(empty);
    settings.tempFolder = empty;
    EXPECT_EQ(RunTranslation(languageFile, empty, settings, observer), RunResult::Completed);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"language " + languageFile}));
    for (const std::string& call : files.Log()) EXPECT_EQ(call.rfind("create", 0), std::string::npos) << call;
    EXPECT_TRUE(fs::is_empty(empty));
}

TEST_F(RunOnTree, MissingStartFolderEndsQuietly) {
    EXPECT_EQ(RunTranslation(languageFile, tree.Path("nowhere"), settings, observer), RunResult::Completed);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"language " + languageFile}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Current(i), originals[i]);
}

TEST_F(RunOnTree, LeftoverOfAnInterruptedReplacementIsRemoved) {
    tree.Write("a/2.DFM.vsknew-0123456789", "half a form");
    EXPECT_EQ(Run(), RunResult::Completed);
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_TRUE(Translated(1));
}

TEST_F(RunOnTree, LinkedFormAndFolderArePassedOverAndTheirTargetsKept) {
    VSK_SKIP_ON_WINDOWS("symbolic links need a privilege there, and Wine makes none");
    fs::create_symlink(paths[0], tree.Path("a/b/linked.DFM"));
    fs::create_directory_symlink(tree.Path("a"), tree.Path("a/b/up"));
    EXPECT_EQ(Run(), RunResult::Completed);
    EXPECT_EQ(observer.Forms(), paths);
    EXPECT_TRUE(fs::is_symlink(tree.Path("a/b/linked.DFM")));
}

TEST_F(RunOnTree, SecondRunOverTranslatedFormsCompletes) {
    ASSERT_EQ(Run(), RunResult::Completed);
    std::vector<std::string> once = {Current(0), Current(1), Current(2)};
    ASSERT_EQ(Run(), RunResult::Completed);
    // These forms hold no value that a second translation changes.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Current(i), once[i]) << paths[i];
}

TEST_F(RunOnTree, RunFromAnotherCurrentFolderLeavesNoTemporaryFiles) {
    test::TempTree elsewhere;
    test::CurrentFolder here(elsewhere.Root());
    ASSERT_EQ(Run(), RunResult::Completed);
    EXPECT_FALSE(tree.Exists(kTempTextFile));
    EXPECT_TRUE(fs::is_empty(elsewhere.Root()));
}

// A regular file under the name itself (a link is not followed).
bool RegularFileAt(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

template <typename E>
bool Is(const std::exception& e) {
    return dynamic_cast<const E*>(&e) != nullptr;
}

// One row of the failure table: what goes wrong at the second form file, and
// how the run must stop. Faults that this machine can make for real are made
// for real; the others are injected by the failing file layer, armed when the
// second form file is shown, so that the first form file is done normally.
struct FailureCase {
    const char* name;
    std::function<void(RunOnTree& t, const std::string& form)> arm;
    std::function<bool(const std::exception&)> type;
    // The exact message, or a pattern (a regular expression) when it names a
    // file with a random name.
    std::function<std::string(const RunOnTree& t)> message;
    bool pattern = false;
    // Why the row cannot be made on Windows, where it cannot.
    const char* notOnWindows = nullptr;
};

class RunFailure : public RunOnTree, public ::testing::WithParamInterface<FailureCase> {};

std::string TruncatedAfterHeader(const std::string& form) { return form.substr(0, form.size() / 2); }

#ifdef _WIN32
// Mode bits stop nobody there (only the read-only attribute, which chmod
// sets, counts): the faults they would make are injected, as for root.
bool Root() { return true; }
#else
bool Root() { return ::geteuid() == 0; }
#endif

const char* const kUnparsable = "object Form1: TForm1\r\n  Caption = 'unterminated\r\nend\r\n";

// The second conversion's own words for a text: the run passes them on.
std::string ParserMessage(const std::string& text) {
    try {
        formfile::TextToFormFile(text);
    } catch (const EParserError& e) {
        return e.what();
    }
    return "(parsed)";
}

const FailureCase kFailures[] = {
    {"FormFileVanished",
     [](RunOnTree&, const std::string& form) { fs::remove(form); },
     Is<EFOpenError>, [](const RunOnTree& t) { return "Cannot open file " + t.paths[1]; }},
    {"FormFileHeldOpen",
     [](RunOnTree& t, const std::string& form) { t.files.FailOpen(form); },
     Is<EFOpenError>, [](const RunOnTree& t) { return "Cannot open file " + t.paths[1]; }},
    {"FormFileNotReadable",
     [](RunOnTree& t, const std::string& form) {
         // Root reads it anyway: then the layer refuses it as the system would.
         ::chmod(form.c_str(), 0);
         if (Root()) t.files.FailOpen(form, std::strerror(EACCES));
     },
     Is<EFOpenError>, [](const RunOnTree& t) { return "Cannot open file " + t.paths[1]; }},
    {"TempTextFileIsAFolder",
     [](RunOnTree& t, const std::string&) {
         fs::remove(t.tempText);
         fs::create_directory(t.tempText);
     },
     Is<EFCreateError>, [](const RunOnTree& t) { return "Cannot create file " + t.tempText; }},
    {"TempTextFileIsALink",
     [](RunOnTree& t, const std::string&) {
         t.tree.Write("victim", "not to be emptied");
         fs::remove(t.tempText);
         fs::create_symlink(t.tree.Path("victim"), t.tempText);
     },
     Is<EFCreateError>, [](const RunOnTree& t) { return "Cannot create file " + t.tempText; }, false,
     "symbolic links need a privilege there, and Wine makes none"},
    {"TempTextFileHeldOpen",
     [](RunOnTree& t, const std::string&) { t.files.FailCreate(t.tempText); },
     Is<EFCreateError>, [](const RunOnTree& t) { return "Cannot create file " + t.tempText; }},
    {"FormFileEmpty",
     [](RunOnTree&, const std::string& form) { platform::OutputFile(form).Close(); },
     Is<EInvalidImage>, [](const RunOnTree&) { return std::string("Invalid stream format"); }},
    {"FormFileInTextForm",
     [](RunOnTree& t, const std::string& form) {
         t.tree.Write(form.substr(t.tree.Root().size()),
                                                "object Form1: TForm1\r\nend\r\n");
     },
     Is<EInvalidImage>, [](const RunOnTree&) { return std::string("Invalid stream format"); }},
    {"FormFileWithoutSignature",
     [](RunOnTree& t, const std::string& form) {
         std::string header("\xFF\x0A\x00" "TFORM1\0\x30\x10\x04\0\0\0" "XXXX", 20);
         t.tree.Write(form.substr(t.tree.Root().size()), header);
     },
     Is<EReadError>, [](const RunOnTree&) { return std::string("Invalid stream format"); }},
    {"FormFileEndsEarly",
     [](RunOnTree& t, const std::string& form) {
         t.tree.Write(form.substr(t.tree.Root().size()), TruncatedAfterHeader(platform::ReadWholeFile(form)));
     },
     Is<EReadError>, [](const RunOnTree&) { return std::string("Stream read error"); }},
    {"TranslatedTextDiskFull",
     [](RunOnTree& t, const std::string&) { t.files.DiskFullAfter(t.tempTranslated, 40); },
     Is<EInOutError>, [](const RunOnTree& t) {
         return "I/O error: writing " + t.tempTranslated + ": " + std::strerror(ENOSPC);
     }},
    {"TextFormReadFails",
     [](RunOnTree& t, const std::string&) { t.files.ReadErrorAfter(t.tempText, 30); },
     Is<EInOutError>, [](const RunOnTree& t) {
         return "I/O error: reading " + t.tempText + ": " + std::strerror(EIO);
     }},
    {"TranslatedTextCannotBeCreated",
     [](RunOnTree& t, const std::string&) { t.files.FailCreate(t.tempTranslated, std::strerror(EACCES)); },
     Is<EInOutError>, [](const RunOnTree& t) {
         return "I/O error: creating " + t.tempTranslated + ": " + std::strerror(EACCES);
     }},
    {"TranslatedTextCannotBeOpened",
     [](RunOnTree& t, const std::string&) { t.files.FailOpen(t.tempTranslated); },
     Is<EFOpenError>, [](const RunOnTree& t) { return "Cannot open file " + t.tempTranslated; }},
    // The scanner's own output parses; the layer hands the second conversion
    // a text that does not, as a faulty translation would be.
    {"TranslatedTextDoesNotParse",
     [](RunOnTree& t, const std::string&) { t.files.ReadsAs(t.tempTranslated, kUnparsable); },
     Is<EParserError>, [](const RunOnTree&) { return ParserMessage(kUnparsable); }},
    // A form whose text the scanner cannot rewrite (a list among the entries
    // of a translated list) stops the run at that form, as any failure does.
    {"TextTheScannerCannotFollow",
     [](RunOnTree& t, const std::string& form) {
         t.tree.Write(form.substr(t.tree.Root().size()),
                      formfile::TextToFormFile("object Form1: TForm1\r\n  object L: TListBox\r\n"
                                               "    Items.Strings = (\r\n      'a'\r\n      (\r\n"
                                               "        'b'))\r\n  end\r\nend\r\n"));
     },
     Is<EParserError>,
     [](const RunOnTree&) { return std::string("A list, set, binary value or collection in a translated list on line 5"); }},
    {"FormFileReadOnly",
     [](RunOnTree&, const std::string& form) { ::chmod(form.c_str(), 0444); },
     Is<EFCreateError>, [](const RunOnTree& t) { return "Cannot create file " + t.paths[1]; }},
    {"FormFileHeldOpenForWriting",
     [](RunOnTree& t, const std::string& form) { t.files.FailReplacement(form); },
     Is<EFCreateError>, [](const RunOnTree& t) { return "Cannot create file " + t.paths[1]; }},
    {"FormFolderNotWritable",
     [](RunOnTree& t, const std::string& form) {
         ::chmod(fs::path(form).parent_path().string().c_str(), 0555);
         if (Root()) t.files.FailReplacement(form, std::strerror(EACCES));
     },
     Is<EFCreateError>, [](const RunOnTree& t) { return "Cannot create file " + t.paths[1]; }},
    {"DiskFullWritingTheNewForm",
     [](RunOnTree& t, const std::string& form) { t.files.DiskFullAfter(form, 100); },
     Is<EInOutError>, [](const RunOnTree& t) {
         return "I/O error: writing " + t.paths[1] + R"(\.vsknew-[0-9a-z]{10}: )" + std::strerror(ENOSPC);
     }, true},
    {"FlushOfTheNewFormFails",
     [](RunOnTree& t, const std::string& form) { t.files.FailCommit(form); },
     Is<EInOutError>, [](const RunOnTree& t) {
         return "I/O error: flushing " + t.paths[1] + R"(\.vsknew-[0-9a-z]{10}: )" + std::strerror(EIO);
     }, true},
};

std::string EscapeRegex(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (std::strchr(".^$|()[]{}*+?\\", c)) out += '\\';
        out += c;
    }
    return out;
}

// A form's content, also when a fault took its read right away: given back
// for the moment, as the run must not have read it either way.
std::string ContentEvenIfUnreadable(const std::string& form) {
    struct stat st{};
    if (::stat(form.c_str(), &st) != 0) return {};
    ::chmod(form.c_str(), st.st_mode | S_IRUSR);
    std::string content = platform::ReadWholeFile(form);
    ::chmod(form.c_str(), st.st_mode & 07777);
    return content;
}

TEST_P(RunFailure, StopsAtTheFailingStepAndKeepsEveryFormWhole) {
    const FailureCase& c = GetParam();
    if (c.notOnWindows) VSK_SKIP_ON_WINDOWS(c.notOnWindows);
    bool armed = false;
    std::string before;  // the failing form's content once the fault is in place
    observer.onForm = [&](const std::string& form) {
        if (form == paths[1] && !armed) {
            armed = true;
            c.arm(*this, form);
            if (fs::exists(form)) before = ContentEvenIfUnreadable(form);
        }
    };
    int descriptors = OpenDescriptors();
    try {
        Run();
        FAIL() << "the run completed";
    } catch (const Exception& e) {
        EXPECT_TRUE(c.type(e)) << "raised " << typeid(e).name() << ": " << e.what();
        std::string expected = c.message(*this);
        if (c.pattern) {
            // Paths are spelt out literally; only the marked parts vary.
            std::string literalPaths = expected;
            for (const std::string& p : {paths[1], tempText, tempTranslated}) {
                auto at = literalPaths.find(p);
                if (at != std::string::npos) literalPaths.replace(at, p.size(), EscapeRegex(p));
            }
            EXPECT_TRUE(std::regex_match(e.what(), std::regex(literalPaths))) << e.what() << "\n !~ " << literalPaths;
        } else {
            EXPECT_EQ(e.what(), expected);
        }
    }
    ::chmod(fs::path(paths[1]).parent_path().string().c_str(), 0755);
    if (fs::exists(paths[1])) ::chmod(paths[1].c_str(), 0644);

    EXPECT_TRUE(Translated(0)) << "the form done before keeps its translation";
    if (fs::exists(paths[1])) {
        EXPECT_EQ(Current(1), before) << "the failing form keeps its content";
    }
    EXPECT_EQ(Current(2), originals[2]);
    EXPECT_EQ(observer.Forms(), (std::vector<std::string>{paths[0], paths[1]})) << "no later form is visited";
    for (const std::string& call : files.Log()) EXPECT_EQ(call.find(paths[2]), std::string::npos) << call;
    EXPECT_EQ(files.OpenStreams(), 0);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    // Removed after a failure too (they hold a form's text); what was there
    // before the run under their names and is not a file of ours stays.
    EXPECT_FALSE(RegularFileAt(tempText)) << "the temporary files are removed after a failure too";
    EXPECT_FALSE(RegularFileAt(tempTranslated));
    EXPECT_TRUE(Leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryRowOfTheTable, RunFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunOnTree, ReadOnlyFormIsRefusedEvenWhereARenameWouldGoThrough) {
    ::chmod(paths[0].c_str(), 0444);  // the folder stays writable; root may write anything
    try {
        Run();
        FAIL() << "the run completed";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + paths[0]);
    }
    EXPECT_EQ(Current(0), originals[0]);
    EXPECT_EQ(observer.Forms(), (std::vector<std::string>{paths[0]}));
    const auto& log = files.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "create " + tempTranslated), log.end())
        << "converted and translated before the refusal";
}


// An edit that another program makes to a form while the run works on it,
// at the last moment before the form is replaced: the run must not put its
// translation of the old content over it.
struct EditMeanwhile {
    const char* name;
    std::function<void(RunOnTree& t, const std::string& form)> edit;
};

const EditMeanwhile kEdits[] = {
    {"RewrittenInPlace",
     [](RunOnTree&, const std::string& form) {
         std::string content = platform::ReadWholeFile(form);
         content[content.size() / 2] ^= 0x20;  // same size; only the time tells
         std::ofstream(form, std::ios::binary | std::ios::trunc) << content;
     }},
    {"Appended", [](RunOnTree&, const std::string& form) { std::ofstream(form, std::ios::binary | std::ios::app) << "x"; }},
    {"OnlyItsTimeChanged",
     [](RunOnTree&, const std::string& form) {
         fs::last_write_time(form, fs::last_write_time(form) - std::chrono::hours(1));
     }},
    {"ReplacedByAnotherFile",
     [](RunOnTree& t, const std::string& form) {
         t.tree.Write("edited.tmp", t.originals[0]);
         fs::rename(t.tree.Path("edited.tmp"), form);
     }},
};

class RunMeetsAnEdit : public RunOnTree, public ::testing::WithParamInterface<EditMeanwhile> {};

TEST_P(RunMeetsAnEdit, StopsAndKeepsTheEdit) {
    std::string edited;
    files.BeforeEachCall([&](const std::string& call) {
        if (call == "commit " + paths[1] && edited.empty()) {
            GetParam().edit(*this, paths[1]);
            edited = Current(1);
        }
    });
    try {
        Run();
        FAIL() << "the run completed";
    } catch (const EFileChanged& e) {
        EXPECT_EQ(e.Message(), "The form file " + paths[1] + " was changed by another program during the translation");
    }
    EXPECT_EQ(Current(1), edited);
    EXPECT_TRUE(Translated(0));
    EXPECT_EQ(Current(2), originals[2]);
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_FALSE(RegularFileAt(tempText));
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfEdit, RunMeetsAnEdit, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunOnTree, FormWithASecondNameIsRefusedAndKeepsBoth) {
    fs::create_hard_link(paths[1], tree.Path("a/second name.bin"));
    try {
        Run();
        FAIL() << "the run completed";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + paths[1] +
                                   ": it has 2 names (hard links), and its new content under one name would part it "
                                   "from the others");
    }
    EXPECT_EQ(Current(1), originals[1]);
    EXPECT_EQ(tree.Read("a/second name.bin"), originals[1]);
#ifndef _WIN32  // the library counts no names there
    EXPECT_EQ(fs::hard_link_count(paths[1]), 2u);
#endif
}

TEST_F(RunOnTree, HugeFormIsRefusedBeforeItIsRead) {
    // Sparse: 8 GB that take no room on the disk.
    {
        std::ofstream(tree.Path("a/HUGE.DFM"), std::ios::binary) << originals[1];
    }
    fs::resize_file(tree.Path("a/HUGE.DFM"), 8ull << 30);
    bool opened = false;
    files.BeforeEachCall([&](const std::string& call) {
        if (opened) {
            EXPECT_NE(call, "create " + tempText) << "no text form is made of it";
        }
        opened = opened || call == "open " + tree.Path("a/HUGE.DFM");
    });
    try {
        Run();
        FAIL() << "the run completed";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + tree.Path("a/HUGE.DFM") +
                                   ": larger than 256 MB, which no form file is");
    }
    EXPECT_EQ(files.OpenStreams(), 0);
}

// The form's owner extends it between its open and its reading: the run
// reads no further than the size it found at the open and stops, the form
// as its owner left it.
struct GrowthAfterTheOpen {
    const char* name;
    std::uint64_t grownTo;
    std::function<std::string(const std::string& form)> message;
};

const GrowthAfterTheOpen kGrowthsAfterTheOpen[] = {
    {"WithinTheLimit", 1 << 20,
     [](const std::string& form) {
         return "The form file " + form + " was changed by another program during the translation";
     }},
    {"PastTheLimit", 8ull << 30,
     [](const std::string& form) { return "Cannot open file " + form + ": larger than 256 MB, which no form file is"; }},
};

class RunMeetsAGrowingForm : public RunOnTree, public ::testing::WithParamInterface<GrowthAfterTheOpen> {};

TEST_P(RunMeetsAGrowingForm, StopsWithoutReadingPastTheSizeAtTheOpen) {
    VSK_SKIP_ON_WINDOWS("the form is open shared with nobody there: no program can extend it");
    const GrowthAfterTheOpen& g = GetParam();
    bool opened = false, grown = false;
    files.BeforeEachCall([&](const std::string& call) {
        if (call == "open " + paths[1]) opened = true;
        if (opened && !grown && call == "create " + tempText) {
            std::error_code ec;
            fs::resize_file(paths[1], g.grownTo, ec);  // sparse: no room taken
            grown = !ec;
        }
    });
    try {
        Run();
        FAIL() << "the run completed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), g.message(paths[1]));
    }
    ASSERT_TRUE(grown);
    EXPECT_EQ(fs::file_size(paths[1]), g.grownTo) << "left as its owner made it";
    EXPECT_TRUE(Translated(0));
    EXPECT_EQ(Current(2), originals[2]);
    EXPECT_FALSE(RegularFileAt(tempText));
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(files.OpenStreams(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachSize, RunMeetsAGrowingForm, ::testing::ValuesIn(kGrowthsAfterTheOpen),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunOnTree, SecondStartWhileTheRunWorksIsRefusedAndDisturbsNothing) {
    std::string refusal;
    RecordingObserver second;
    observer.onForm = [&](const std::string& form) {
        if (form != paths[1]) return;
        // What a second press of Start would do while the windows' events
        // are let through.
        try {
            RunTranslation(languageFile, tree.Root(), settings, second);
        } catch (const EFolderInUse& e) {
            refusal = e.Message();
        }
    };
    ASSERT_EQ(Run(), RunResult::Completed);
    EXPECT_EQ(refusal, "Another translation run is working in " + tree.Root().substr(0, tree.Root().size() - 1));
    EXPECT_TRUE(second.events.empty()) << "refused before anything is shown";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Translated(i)) << paths[i];
    EXPECT_TRUE(Leftovers().empty());
    // Released with the run: the next one goes through.
    EXPECT_EQ(Run(), RunResult::Completed);
}

TEST_F(RunOnTree, FolderHeldByAnotherRunRefusesThisOneAtOnce) {
    files.FailHold(tree.Root());
    try {
        Run();
        FAIL() << "the run completed";
    } catch (const EFolderInUse& e) {
        EXPECT_EQ(e.Message(), "Another translation run is working in " + tree.Root().substr(0, tree.Root().size() - 1));
    }
    EXPECT_EQ(observer.events, std::vector<std::string>{});
    EXPECT_EQ(files.Log(), (std::vector<std::string>{"exists " + languageFile, "hold " + tree.Root()}));
}

// Runs in folders of one tree: one on a folder below or above a folder where
// another works is refused at once, touching nothing, the other's unfinished
// new file among it; runs side by side go together; and a folder that
// someone holds locked when the run comes to it stops the run there, naming
// the holder.
struct Overlap {
    const char* name;
    const char* other;  // the other run's folder, relative to the tree
    const char* mine;   // this run's
    bool midway;        // the other takes its folder only as this run comes to it
    std::function<std::string(const RunOnTree& t)> message;  // null: completes
};

std::string Spelt(const std::string& folder) { return fs::canonical(folder).string(); }

const Overlap kOverlaps[] = {
    {"BelowAWorkingRun", "", "a/", false,
     [](const RunOnTree& t) { return "Another translation run is working in " + Spelt(t.tree.Root()); }},
    {"AboveAWorkingRun", "a/", "", false,
     [](const RunOnTree& t) {
         std::string root = t.tree.Root();
         return "Another translation run is working in a folder below " + root.substr(0, root.size() - 1);
     }},
    {"FarAboveAWorkingRun", "a/b/", "", false,
     [](const RunOnTree& t) {
         std::string root = t.tree.Root();
         return "Another translation run is working in a folder below " + root.substr(0, root.size() - 1);
     }},
    {"BesideAWorkingRun", "a/b/", "c/", false, nullptr},
    {"EnteringAFolderLockedMeanwhile", "a/b/", "", true,
     [](const RunOnTree& t) { return "Another translation run is working in " + t.tree.Path("a/b"); }},
};

class RunsOverlapping : public RunOnTree, public ::testing::WithParamInterface<Overlap> {};

TEST_P(RunsOverlapping, OneRunPerFolderAndNoneAboveOrBelowIt) {
#ifdef _WIN32
    GTEST_SKIP() << "not on Windows: there only the folder a run starts in is locked";
#else
    const Overlap& c = GetParam();
    tree.Write("c/4.DFM", originals[2]);
    const std::string theirs = tree.Path(std::string(c.other) + "UNFINISHED.DFM.vsknew-0123456789");
    tree.Write(std::string(c.other) + "UNFINISHED.DFM.vsknew-0123456789", "the other run's new file");
    const auto before = test::Snapshot(tree.Root());
    std::unique_ptr<platform::TreeHold> other;
    int locked = -1;
    if (!c.midway) {
        other = platform::NativeFileSystem().HoldTree(tree.Path(c.other), true);
    } else {
        files.BeforeEachCall([&](const std::string& call) {
            if (call != "list " + tree.Path(c.other) || locked >= 0) return;
            // As anyone who may open the folder can: a lock of their own.
            locked = ::open(tree.Path(c.other).c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_EQ(::flock(locked, LOCK_EX | LOCK_NB), 0);
        });
    }
    settings.tempFolder = tree.Path(c.mine);
    try {
        RunTranslation(languageFile, tree.Path(c.mine), settings, observer);
        EXPECT_FALSE(c.message) << "the run completed";
        EXPECT_NE(formfile::FormFileToText(tree.Read("c/4.DFM")).find("Caption = 'Translated caption 2'"),
                  std::string::npos)
            << "its form translated";
    } catch (const EFolderInUse& e) {
        ASSERT_TRUE(c.message) << e.what();
        EXPECT_EQ(e.Message(), c.message(*this));
        EXPECT_EQ(e.reason, "process " + std::to_string(::getpid()) + " (engine_tests) of user " +
                                ::getpwuid(::getuid())->pw_name)
            << "the lock's holder";
        if (!c.midway) {
            EXPECT_EQ(test::Snapshot(tree.Root()), before) << "refused before anything is touched";
            EXPECT_EQ(observer.events, std::vector<std::string>{});
        }
    }
    if (locked >= 0) ::close(locked);
    EXPECT_EQ(tree.Read(std::string(c.other) + "UNFINISHED.DFM.vsknew-0123456789"), "the other run's new file")
        << theirs;
    EXPECT_EQ(tree.Read("a/b/3.DFM"), originals[2]);
#endif
}

INSTANTIATE_TEST_SUITE_P(EachPlace, RunsOverlapping, ::testing::ValuesIn(kOverlaps),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// A chain of folders "d" below a tree, deeper than the longest path the
// system takes, made and read one level at a time through folder handles.
class DeepChain {
public:
    DeepChain(const std::string& root, int depth) : root_(root), depth_(depth) {
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < depth && fd >= 0; ++i) {
            ::mkdirat(fd, "d", 0755);
            int below = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = below;
        }
        if (fd < 0) throw std::runtime_error("cannot make the chain");
        ::mkdirat(fd, "empty", 0755);
        ::close(fd);
    }
    ~DeepChain() {
        // Past the path limit the library's removal gives up; rm walks by handles.
        std::system(("rm -rf '" + root_ + "d'").c_str());
    }
    void Write(const std::string& name, const std::string& content) const {
        int fd = Bottom();
        int out = ::openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::close(fd);
        ASSERT_GE(out, 0);
        ASSERT_EQ(::write(out, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        ::close(out);
    }
    std::string Read(const std::string& name) const {
        int fd = Bottom();
        int in = ::openat(fd, name.c_str(), O_RDONLY);
        ::close(fd);
        std::string data;
        char buffer[4096];
        for (ssize_t n; in >= 0 && (n = ::read(in, buffer, sizeof buffer)) > 0;) data.append(buffer, static_cast<std::size_t>(n));
        if (in >= 0) ::close(in);
        return data;
    }
    std::string Path(const std::string& name) const {
        std::string path = root_;
        for (int i = 0; i < depth_; ++i) path += "d/";
        return path + name;
    }

private:
    int Bottom() const {
        int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < depth_ && fd >= 0; ++i) {
            int below = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = below;
        }
        return fd;
    }
    std::string root_;
    int depth_;
};

class NotListedCounter : public RecordingObserver {
public:
    std::vector<std::string> notListed;
    void FolderNotListed(const std::string& path) override { notListed.push_back(path); }
};
#endif

// A tree deeper than the longest path the system takes: the run works by its
// folder handles down there as anywhere, a form it changes and a form it
// leaves as it was (no path-based check refuses it), and an empty folder
// that is listed, not reported as closed.
TEST_F(RunOnTree, WorksPastTheLongestPathTheSystemTakes) {
#ifdef _WIN32
    GTEST_SKIP() << "not on Windows: it takes paths past the old limit whole";
#else
    const int depth = PATH_MAX / 2 + 100;
    struct rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_max < static_cast<rlim_t>(depth) + 100)
        GTEST_SKIP() << "the system lets a process open only " << limit.rlim_max << " files, fewer than the depth";
    DeepChain chain(tree.Root(), depth);
    chain.Write("DEEP.DFM", originals[0]);
    const std::string unchanged = formfile::TextToFormFile("object Lone: TForm\r\n  Caption = 'no section'\r\nend\r\n");
    chain.Write("SAME.DFM", unchanged);
    ASSERT_GT(chain.Path("DEEP.DFM").size(), static_cast<std::size_t>(PATH_MAX));
    NotListedCounter counting;
    ASSERT_EQ(RunTranslation(languageFile, tree.Root(), settings, counting), RunResult::Completed);
    EXPECT_EQ(counting.notListed, std::vector<std::string>{});
    const std::vector<std::string> forms = counting.Forms();
    EXPECT_NE(std::find(forms.begin(), forms.end(), chain.Path("DEEP.DFM")), forms.end());
    EXPECT_NE(formfile::FormFileToText(chain.Read("DEEP.DFM")).find("Caption = 'Translated caption 0'"),
              std::string::npos);
    EXPECT_EQ(chain.Read("SAME.DFM"), unchanged);
    EXPECT_TRUE(Translated(0));
    EXPECT_FALSE(RegularFileAt(tempText));
#endif
}

// Another program edits the form while the run translates it and puts its
// size and time back (as a program writing through a shared memory map
// leaves them): the identity check cannot see it. The run's lease on the
// form tells it: the run stops as the form was changed, and the edit stays
// in the form, not in a file the run put aside.
TEST_F(RunOnTree, AnEditWithSizeAndTimePutBackIsNotLost) {
#ifdef _WIN32
    GTEST_SKIP() << "not on Windows: the form is open shared with nobody there, no program may write it";
#else
    {
        int probe = ::open(paths[1].c_str(), O_RDONLY);
        const bool leases = ::fcntl(probe, F_SETLEASE, F_RDLCK) == 0;
        if (leases) ::fcntl(probe, F_SETLEASE, F_UNLCK);
        ::close(probe);
        if (!leases) GTEST_SKIP() << "no file leases here: " << std::strerror(errno);
    }
    std::string edited = originals[1];
    const std::size_t at = edited.find("TPF0") + 8;
    edited[at] ^= 0x01;  // a byte of a name: the same size
    pid_t writer = -1;
    files.BeforeEachCall([&](const std::string& call) {
        if (call != "commit " + paths[1] || writer >= 0) return;
        struct stat before{};
        ::stat(paths[1].c_str(), &before);
        writer = ::fork();
        if (writer == 0) {
            // Another program: none of the run's descriptors (a copy of
            // its hold on the form would keep the form held against us).
            for (int fd = 3; fd < 65536; ++fd) ::close(fd);
            int fd = ::open(paths[1].c_str(), O_WRONLY);
            bool ok = fd >= 0 && ::pwrite(fd, edited.data() + at, 1, static_cast<off_t>(at)) == 1;
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            ok = ok && ::futimens(fd, times) == 0;
            ::_exit(ok ? 0 : 1);
        }
        // Time to come to its open and, where nothing holds it back, to write.
        for (int i = 0; i < 50; ++i) {
            int status = 0;
            if (::waitpid(writer, &status, WNOHANG) == writer) {
                writer = -writer - 2;  // finished (and reaped) before the commit
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    bool stopped = false;
    try {
        Run();
    } catch (const EFileChanged& e) {
        stopped = true;
        EXPECT_EQ(e.Message(), "The form file " + paths[1] + " was changed by another program during the translation");
    }
    ASSERT_NE(writer, -1) << "the commit was not reached";
    if (writer >= 0) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_TRUE(stopped) << "the run put its translation over the edit";
    EXPECT_EQ(Current(1), edited) << "the edit is in the form";
    EXPECT_TRUE(Leftovers().empty());
#endif
}

TEST_F(RunOnTree, TemporaryFilesAreReadBackThroughTheirOwnHandles) {
    // Whatever is put under their names just before they are read again
    // (where the system lets anyone do it: Windows refuses, as the run holds
    // them shared with nobody), the run reads what it wrote.
    files.BeforeEachCall([&](const std::string& call) {
        for (const std::string& temp : {tempText, tempTranslated}) {
            if (call != "readback " + temp && call != "open " + temp) continue;
            std::error_code ec;
            fs::remove(temp, ec);
            std::ofstream(temp, std::ios::binary) << "object Planted: TForm\r\n  Caption = 'planted'\r\nend\r\n";
        }
    });
    ASSERT_EQ(Run(), RunResult::Completed);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Translated(i)) << paths[i];
        EXPECT_EQ(formfile::FormFileToText(Current(i)).find("planted"), std::string::npos) << paths[i];
    }
}

// A folder moved away while the run works in it, and another put under its
// name: the run works on neither under the other's name. Windows refuses
// the move itself (the run holds the folder, shared with nobody who would
// delete or rename it); elsewhere the run stops when it next uses the folder.
TEST_F(RunOnTree, FolderMovedAwayWhileTheRunWorksInItStopsIt) {
    const std::string other = "object Other: TForm\r\n  Caption = 'another folder'\r\nend\r\n";
    bool moved = false;
    files.BeforeEachCall([&](const std::string& call) {
        if (call != "replace " + paths[1] || moved) return;
        std::error_code ec;
        fs::rename(tree.Path("a"), tree.Path("a.moved"), ec);
        moved = !ec;
        if (moved) tree.Write("a/2.DFM", formfile::TextToFormFile(other));
    });
    try {
        Run();
        EXPECT_FALSE(moved) << "the run completed in a folder moved away";
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Translated(i)) << paths[i];
    } catch (const EFolderChanged& e) {
        EXPECT_TRUE(moved);
        EXPECT_EQ(e.Message(), "The folder " + tree.Path("a/") + " was moved or replaced during the translation");
        EXPECT_EQ(tree.Read("a.moved/2.DFM"), originals[1]);
        EXPECT_EQ(tree.Read("a/2.DFM"), formfile::TextToFormFile(other));
        EXPECT_TRUE(Leftovers().empty());
    }
}

// The flush of a folder to the disk fails (a disk gone read-only) after a
// form of it was replaced: alone, or after the run was stopped in that
// folder, where the flush then comes at the hold's end. The first failure is
// the one reported, the process lives to report it, and nothing is left
// behind: no temporary file, no new file, each form old or new and whole.
struct FlushFailure {
    const char* name;
    // Arms the stop on the folder's second form; none for the flush alone.
    std::function<void(RunOnTree& t, const std::string& first, const std::string& second)> stop;
    std::function<std::string(const RunOnTree& t, const std::string& second)> message;
};

const FlushFailure kFlushFailures[] = {
    {"FlushAlone", nullptr,
     [](const RunOnTree& t, const std::string&) {
         return "I/O error: flushing " + t.tree.Path("a/") + ": " + std::strerror(EIO);
     }},
    {"AfterAReadOnlyForm",
     [](RunOnTree& t, const std::string&, const std::string& second) {
         t.files.BeforeEachCall([&t, second](const std::string& call) {
             if (call == "open " + second) ::chmod(second.c_str(), 0444);
         });
     },
     [](const RunOnTree&, const std::string& second) { return "Cannot create file " + second; }},
    {"AfterAFullDisk",
     [](RunOnTree& t, const std::string&, const std::string& second) { t.files.DiskFullAfter(second, 100); },
     [](const RunOnTree&, const std::string& second) {
         return "I/O error: writing " + second + ".vsknew-";  // then its random tag
     }},
    {"AfterAStop",
     [](RunOnTree& t, const std::string& first, const std::string&) {
         t.files.BeforeEachCall([&t, first](const std::string& call) {
             if (call == "commit " + first) t.stop = true;
         });
     },
     [](const RunOnTree&, const std::string&) { return std::string("Operation aborted"); }},
};

class RunFlushFails : public RunOnTree, public ::testing::WithParamInterface<FlushFailure> {};

TEST_P(RunFlushFails, ReportsTheFirstFailureAndLeavesNothingBehind) {
    const FlushFailure& c = GetParam();
    if (std::string(c.name) == "AfterAReadOnlyForm") VSK_SKIP_ON_WINDOWS("mode bits make no form read-only there");
    // A second form in "a/": the one the walk meets first there is replaced,
    // the other is where the run stops.
    tree.Write("a/4.DFM", originals[1]);
    const std::string other = tree.Path("a/4.DFM");
    std::string first, second;
    observer.onForm = [&](const std::string& form) {
        if (form != paths[1] && form != other) return;
        if (first.empty()) {
            first = form;
            second = form == paths[1] ? other : paths[1];
            if (c.stop) c.stop(*this, first, second);
        }
    };
    settings.stop = &stop;
    files.FailFlush(tree.Path("a/"));
    try {
        Run();
        FAIL() << "the run completed";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, c.message(*this, second).size()), c.message(*this, second));
    }
    ::chmod(second.c_str(), 0644);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(Translated(0));
    EXPECT_NE(formfile::FormFileToText(platform::ReadWholeFile(first)).find("Caption = 'Translated caption 1'"),
              std::string::npos)
        << "replaced, whole, before the flush failed";
    if (std::string(c.name) != "FlushAlone") {
        EXPECT_EQ(platform::ReadWholeFile(second), originals[1]);
    }
    EXPECT_EQ(Current(2), originals[2]) << "the walk goes no further";
    EXPECT_FALSE(RegularFileAt(tempText));
    EXPECT_FALSE(RegularFileAt(tempTranslated));
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(files.OpenStreams(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachWayToGetThere, RunFlushFails, ::testing::ValuesIn(kFlushFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunOnTree, EachFolderIsFlushedAfterItsFormsAreReplaced) {
    ASSERT_EQ(Run(), RunResult::Completed);
    const auto& log = files.Log();
    auto at = [&](const std::string& call) { return std::find(log.begin(), log.end(), call) - log.begin(); };
    const std::string folders[] = {tree.Root(), tree.Path("a/"), tree.Path("a/b/")};
    for (int i = 0; i < 3; ++i) {
        ASSERT_LT(at("flush " + folders[i]), static_cast<long>(log.size())) << folders[i];
        EXPECT_GT(at("flush " + folders[i]), at("commit " + paths[i])) << folders[i];
        if (i < 2) {
            EXPECT_LT(at("flush " + folders[i]), at("list " + folders[i + 1])) << "before the walk goes on";
        }
    }
}

}  // namespace
}  // namespace vsk::engine
