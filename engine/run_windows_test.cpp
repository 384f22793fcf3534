// The run on Windows' own terms, with no fault injected: another program's
// open handle, hidden and system attributes, the read-only attribute, and
// folder and file names beyond the ANSI code page. (Wine keeps Windows'
// sharing rules and these attributes, so this runs there too.)
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "formfile/form_file_to_text.h"
#include "engine/run.h"
#include "platform/errors.h"
#include "platform/failing_file_system.h"
#include "platform/files.h"

// After our headers: <windows.h> makes DeleteFile a macro.
#include <windows.h>
#include <winternl.h>
#include <aclapi.h>
#include <sddl.h>

namespace vsk::engine {
namespace {

namespace fs = std::filesystem;

// VSK_SHARED_DIR must expand to a string literal supplied by the build; when the form isn't below
// it, the fixture skips its tests instead of failing them.
const fs::path kCorpus = fs::path(VSK_SHARED_DIR) / "corpus" / "binary";
// Each form the tests place is a byte-for-byte copy of this one, so a single section in the
// language file serves them all.
const char* const kForm = "MarcoDelphiBooks__MasteringDelphi3__ABOUT.DFM";

// Goes through u8string() because path::string() converts to the ANSI code page, which cannot hold
// many of the names used here. The run takes and reports its paths as UTF-8 in std::string, so
// expected values are built with this.
std::string Utf8(const fs::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Binary mode keeps line ends and control bytes as they are, so two results can be compared byte
// for byte. A file that cannot be opened reads as an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes missing parent folders first, so a test can place a form several levels down in one call.
// Existing content is replaced.
void Put(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Used for probing opens: as the probe itself objects to nothing, a sharing violation can only
// come from the share mode of the handle already there.
constexpr DWORD kShareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Records the form paths in the order the run reports them, so that comparing `shown` checks the
// order of the walk as well as which forms were met.
class Forms : public RunObserver {
public:
    std::vector<std::string> shown;
    void ShowLanguageFile(const std::string&) override {}
    void ShowFormFile(const std::string& path) override { shown.push_back(path); }
    void ProcessPendingEvents() override {}
    void LanguageFileNotFound() override {}
};

// Another program's handle on a file, closed by the destructor.
class ForeignHandle {
public:
    // Windows checks sharing between handles, not between processes, so a second handle in this
    // process has the same effect as one in another program. The file must exist already
    // (OPEN_EXISTING); tests assert Open() before relying on the handle.
    ForeignHandle(const fs::path& path, DWORD share)
        : handle_(::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~ForeignHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Gives each test a tree of its own with a language file in it. A test places its forms, sets
// attributes or handles, calls Run(), then compares files with original_ and the reported paths
// with observer_.shown.
class WindowsRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kCorpus / kForm)) GTEST_SKIP() << "corpus not found at " << kCorpus;
        original_ = Slurp(kCorpus / kForm);
        const std::string text = formfile::FormFileToText(original_);
        // The form's name is taken from the first line of its text, between the first blank and
        // the colon. For a line like "object AboutBox: TAboutBox" the blank is at 6 and the colon
        // at 15, so 15 - 6 - 1 = 8 characters from position 7 give "AboutBox".
        const std::string first = text.substr(0, text.find('\r'));
        const std::string name = first.substr(first.find(' ') + 1, first.find(':') - first.find(' ') - 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder carries the test's name, so tests don't meet in one tree, and non-ASCII
        // letters, so every path of a run has some. Widening the name char by char works because
        // test names are ASCII. A parameterised test's name contains a slash, which makes this a
        // folder within a folder.
        root_ = fs::temp_directory_path() /
                (std::wstring(L"vsk run Ünïcødé ") + std::wstring(info->name(), info->name() + std::strlen(info->name())));
        // Clears what an interrupted earlier run may have left under the same name. It has to come
        // after root_ is set and before the folder is made.
        TearDown();
        fs::create_directories(root_);
        // One entry that changes the form's caption is enough to make a translated copy differ
        // from original_.
        Put(root_ / L"VSKLANG.TST", "[" + name + "]\r\n" + name + ".Caption=Translated\r\n");
    }
    void TearDown() override {
        std::error_code ec;
        // Attributes are reset first because a read-only file or folder can keep remove_all from
        // deleting it. With the error_code overloads a missing folder just ends the loop, which is
        // the usual case when SetUp calls this.
        for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
            ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(root_, ec);
    }

    void PlaceForm(const fs::path& relative) { Put(root_ / relative, original_); }
    // Any difference in bytes counts; the first test also looks for the new caption in the form's
    // text.
    bool Translated(const fs::path& relative) const { return Slurp(root_ / relative) != original_; }
    std::string Path(const fs::path& relative) const { return Utf8(root_ / relative); }

    // The tree itself serves as the temporary folder, so the run's own files such as $TEMP.$$$
    // appear in root_, where tests can plant, probe or miss them.
    RunResult Run() {
        RunSettings settings;
        settings.tempFolder = Utf8(root_) + "\\";
        return RunTranslation(Path(L"VSKLANG.TST"), Utf8(root_), settings, observer_);
    }

    fs::path root_;
    std::string original_;
    Forms observer_;
};

TEST_F(WindowsRun, WalksFoldersAndFormsNamedBeyondAscii) {
    PlaceForm(L"Главная.DFM");
    PlaceForm(L"Übersetzung\\窗体.dfm");
    PlaceForm(L"Ελληνικά\\Βαθιά\\naïve.Dfm");
    ASSERT_EQ(Run(), RunResult::Completed);
    // The comparison fixes the order too: the top folder's own form comes before those in
    // subfolders. The three spellings .DFM, .dfm and .Dfm show that the extension's case doesn't
    // matter.
    EXPECT_EQ(observer_.shown, (std::vector<std::string>{Path(L"Главная.DFM"), Path(L"Übersetzung\\窗体.dfm"),
                                                         Path(L"Ελληνικά\\Βαθιά\\naïve.Dfm")}));
    for (const wchar_t* form : {L"Главная.DFM", L"Übersetzung\\窗体.dfm", L"Ελληνικά\\Βαθιά\\naïve.Dfm"})
        EXPECT_TRUE(Translated(form)) << Utf8(form);
    // Converting the result back to text proves that the entry reached the caption and that the
    // file is still a readable form.
    EXPECT_NE(formfile::FormFileToText(Slurp(root_ / L"Главная.DFM")).find("Caption = 'Translated'"), std::string::npos);
    EXPECT_FALSE(fs::exists(root_ / L"$TEMP.$$$"));
    EXPECT_FALSE(fs::exists(root_ / L"$TEMP2.$$$"));
}

TEST_F(WindowsRun, PassesOverHiddenAndSystemFormsAndFolders) {
    PlaceForm(L"Plain.DFM");
    PlaceForm(L"Hidden.DFM");
    PlaceForm(L"System.DFM");
    // The forms inside these folders have no special attributes themselves, so they stay untouched
    // only if the walk doesn't enter the folder.
    PlaceForm(L"HiddenFolder\\In.DFM");
    PlaceForm(L"SystemFolder\\In.DFM");
    PlaceForm(L"ReadOnlyFolder\\In.DFM");
    ::SetFileAttributesW((root_ / L"Hidden.DFM").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesW((root_ / L"System.DFM").c_str(), FILE_ATTRIBUTE_SYSTEM);
    ::SetFileAttributesW((root_ / L"HiddenFolder").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesW((root_ / L"SystemFolder").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM);
    ::SetFileAttributesW((root_ / L"ReadOnlyFolder").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(Run(), RunResult::Completed);
    EXPECT_EQ(observer_.shown, (std::vector<std::string>{Path(L"Plain.DFM"), Path(L"ReadOnlyFolder\\In.DFM")}));
    EXPECT_TRUE(Translated(L"Plain.DFM"));
    EXPECT_TRUE(Translated(L"ReadOnlyFolder\\In.DFM")) << "a read-only folder is entered";
    for (const wchar_t* kept : {L"Hidden.DFM", L"System.DFM", L"HiddenFolder\\In.DFM", L"SystemFolder\\In.DFM"})
        EXPECT_FALSE(Translated(kept)) << Utf8(kept);
}

TEST_F(WindowsRun, FormHeldOpenByAnotherProgramStopsTheRun) {
    PlaceForm(L"Held.DFM");
    // A form further along the walk, to show that the run stops at the held one and doesn't skip
    // it and carry on.
    PlaceForm(L"Sub\\Later.DFM");
    // Even a program that lets others read keeps the run out: it shares nothing.
    ForeignHandle other(root_ / L"Held.DFM", FILE_SHARE_READ);
    ASSERT_TRUE(other.Open());
    try {
        Run();
        // FAIL() leaves the test if Run() returns normally. An exception of another type isn't
        // caught here, and fails the test as well.
        FAIL() << "the run completed";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + Path(L"Held.DFM"));
    }
    EXPECT_FALSE(Translated(L"Held.DFM"));
    EXPECT_FALSE(Translated(L"Sub\\Later.DFM"));
    // The held form is in the list although it couldn't be opened: the observer is told of a form
    // before the open is tried.
    EXPECT_EQ(observer_.shown, (std::vector<std::string>{Path(L"Held.DFM")}));
}

TEST_F(WindowsRun, TemporaryFileHeldOpenByAnotherProgramStopsTheRun) {
    PlaceForm(L"Form.DFM");
    Put(root_ / L"$TEMP.$$$", "another program's");
    // This handle allows others to read, write and delete, so it isn't its share mode that turns
    // the run away.
    ForeignHandle other(root_ / L"$TEMP.$$$", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(other.Open());
    try {
        Run();
        FAIL() << "the run completed";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + Utf8(root_) + "\\$TEMP.$$$");
    }
    EXPECT_FALSE(Translated(L"Form.DFM"));
}

TEST_F(WindowsRun, ReadOnlyFormStopsTheRunAndKeepsItsContent) {
    // The three forms lie in walking order and cover the three outcomes: finished before the stop,
    // refused, and not reached.
    PlaceForm(L"A.DFM");
    PlaceForm(L"Sub\\ReadOnly.DFM");
    PlaceForm(L"Sub\\Deeper\\Later.DFM");
    ::SetFileAttributesW((root_ / L"Sub\\ReadOnly.DFM").c_str(), FILE_ATTRIBUTE_READONLY);
    try {
        Run();
        // The error expected is the one for creating, not opening: a read-only file can still be
        // read, and the refusal comes when it is to be written.
        FAIL() << "the run completed";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + Path(L"Sub\\ReadOnly.DFM"));
    }
    EXPECT_TRUE(Translated(L"A.DFM")) << "the form done before keeps its translation";
    EXPECT_FALSE(Translated(L"Sub\\ReadOnly.DFM"));
    EXPECT_FALSE(Translated(L"Sub\\Deeper\\Later.DFM"));
    // The run must not clear the attribute to get its way.
    EXPECT_TRUE(::GetFileAttributesW((root_ / L"Sub\\ReadOnly.DFM").c_str()) & FILE_ATTRIBUTE_READONLY);
}


// Names that Windows reads as another name, planted in the tree (made
// through "\\?\" paths, which take a name as it stands): a device's name, and
// names ending in a dot or a blank (a folder "Sub." would be walked as
// "Sub"). Each is refused, naming it and why, before anything under it is
// opened; what it would have led to stays as it was.
struct PlantedName {
    const wchar_t* path;  // below the tree
    bool folder;          // a folder holding a form, else a form
    // Null means that no refusal is expected: the run completes and translates the ordinary form.
    // Otherwise it is compared with a UTF-8 message, for which these ASCII names need no
    // conversion.
    const char* shown;    // the refused path, below the tree
    const char* why;
};

const PlantedName kNames[] = {
    {L"NUL.DFM", false, "NUL.DFM", "the name of a device"},
    {L"con.dfm", false, "con.dfm", "the name of a device"},
    {L"Sub\\COM1.DFM", false, "Sub\\COM1.DFM", "the name of a device"},
    {L"Form.DFM.", false, nullptr, nullptr},  // no form's name: passed over
    {L"Sub.", true, "Sub.", "a name ending in a dot or a blank, which Windows reads as another name"},
    {L"Sub ", true, "Sub ", "a name ending in a dot or a blank, which Windows reads as another name"},
    {L"AUX", true, "AUX", "the name of a device"},
};

// Takes the tree, the language file and Run() from WindowsRun and adds one PlantedName per test.
class WindowsNames : public WindowsRun, public ::testing::WithParamInterface<PlantedName> {};

// Makes `name` in the folder `folder` as the name stands (relative to the
// folder's handle, where no name is read as a device's or loses its dots).
HANDLE MakeLiteral(HANDLE folder, const std::wstring& name, bool directory) {
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.c_str());
    // Counted in bytes without the terminator: "NUL.DFM" has 7 characters, so Length is 14.
    text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    OBJECT_ATTRIBUTES object;
    InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    // DELETE access is what later lets the test remove the file through this handle. SYNCHRONIZE
    // goes with the synchronous mode, which allows a plain WriteFile without an OVERLAPPED.
    // Sharing everything keeps these handles from being what blocks the run. FILE_CREATE fails if
    // the name exists already.
    NTSTATUS status = ::NtCreateFile(&handle, GENERIC_READ | GENERIC_WRITE | DELETE | SYNCHRONIZE, &object, &io, nullptr,
                                     FILE_ATTRIBUTE_NORMAL, kShareEverything, 2 /* FILE_CREATE */,
                                     (directory ? FILE_DIRECTORY_FILE : 0x40) | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    // A negative NTSTATUS is a failure; it is turned into INVALID_HANDLE_VALUE so that callers
    // have the same test as after CreateFileW.
    return status < 0 ? INVALID_HANDLE_VALUE : handle;
}

// Writes through the handle that made the file, since its name can't be opened in the ordinary
// way. The removal is done at the end of the test, through the same handle.
void WriteAndRemoveOnClose(HANDLE handle, const std::string& content) {
    DWORD written = 0;
    ::WriteFile(handle, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
}

TEST_P(WindowsNames, AreRefusedBeforeAnythingUnderThemIsOpened) {
    const PlantedName& c = GetParam();
    // Creates the folder "Sub" that "Sub\COM1.DFM" needs, and is also the form that "Sub." and
    // "Sub " would lead to if Windows trimmed them.
    PlaceForm(L"Sub\\Real.DFM");
    std::wstring path = c.path;
    // Splits off at most one folder: "Sub\COM1.DFM" gives "Sub" and, from position 4, "COM1.DFM";
    // "NUL.DFM" gives an empty folder part and stays whole, so it is made directly in root_.
    std::wstring folderPart = path.find(L'\\') == std::wstring::npos ? L"" : path.substr(0, path.find(L'\\'));
    std::wstring leaf = path.substr(folderPart.empty() ? 0 : folderPart.size() + 1);
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. The handle is needed just
    // as the starting point for MakeLiteral and is closed right after.
    HANDLE folder = ::CreateFileW((root_ / folderPart).c_str(), GENERIC_READ, kShareEverything, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    HANDLE planted = MakeLiteral(folder, leaf, c.folder);
    ::CloseHandle(folder);
    if (planted == INVALID_HANDLE_VALUE) GTEST_SKIP() << "this system makes no file of that name";
    // A planted folder gets a form inside, made relative to the folder's own handle because a path
    // through its name would lead elsewhere.
    HANDLE inner = c.folder ? MakeLiteral(planted, L"In.DFM", false) : INVALID_HANDLE_VALUE;
    WriteAndRemoveOnClose(c.folder ? inner : planted, original_);
    ::FlushFileBuffers(c.folder ? inner : planted);
    if (!c.shown) {
        ASSERT_EQ(Run(), RunResult::Completed);
        EXPECT_TRUE(Translated(L"Sub\\Real.DFM"));
    } else {
        try {
            Run();
            FAIL() << "the run completed";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + Utf8(root_) + "\\" + c.shown + ": " + c.why);
        }
    }
    // Removed through the handles that made them, as nothing else reaches them.
    FILE_DISPOSITION_INFO gone{TRUE};
    // The inner form goes first: a folder can be marked for deletion only when it is empty, and a
    // marked file disappears when its last handle is closed.
    if (inner != INVALID_HANDLE_VALUE) {
        ::SetFileInformationByHandle(inner, FileDispositionInfo, &gone, sizeof gone);
        ::CloseHandle(inner);
    }
    ::SetFileInformationByHandle(planted, FileDispositionInfo, &gone, sizeof gone);
    ::CloseHandle(planted);
}

// GoogleTest allows only letters, digits and underscores in these names. "Sub." and "Sub " both
// become "Sub_", so the index is added to keep them apart: "Sub_4" and "Sub_5".
INSTANTIATE_TEST_SUITE_P(Planted, WindowsNames, ::testing::ValuesIn(kNames), [](const auto& info) {
    std::string name;
    for (const wchar_t* p = info.param.path; *p; ++p)
        name += (*p >= L'A' && *p <= L'Z') || (*p >= L'a' && *p <= L'z') || (*p >= L'0' && *p <= L'9') ? char(*p) : '_';
    return name + std::to_string(info.index);
});

TEST_F(WindowsRun, TheLockFileGoesWithTheRun) {
    PlaceForm(L"A.DFM");
    bool lockedDuringTheRun = false;
    // Calls back in the middle of a run, when the lock file should exist. onForm has to be set
    // before the run, as calling an empty std::function throws.
    class Watching : public Forms {
    public:
        std::function<void()> onForm;
        void ShowFormFile(const std::string& path) override {
            Forms::ShowFormFile(path);
            onForm();
        }
    } watching;
    watching.onForm = [&] {
        // Another program cannot open it: it is shared with nobody.
        HANDLE h = ::CreateFileW((root_ / L"$LOCK.$$$").c_str(), GENERIC_READ, kShareEverything, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
        // The error code matters: a lock file that didn't exist would also make the open fail, but
        // not with a sharing violation.
        lockedDuringTheRun = h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION;
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    };
    // Run() would pass observer_, so the settings are repeated here to run with `watching`.
    RunSettings settings;
    settings.tempFolder = Utf8(root_) + "\\";
    ASSERT_EQ(RunTranslation(Path(L"VSKLANG.TST"), Utf8(root_), settings, watching), RunResult::Completed);
    EXPECT_TRUE(lockedDuringTheRun);
    EXPECT_FALSE(fs::exists(root_ / L"$LOCK.$$$"));
}

// The access list of `path`: whether it inherits nothing, and its entries'
// kinds and users.
struct AccessList {
    // `read` stays false when the list couldn't be fetched, which sets that case apart from a list
    // without entries.
    bool read = false, protectedFromInheritance = false;
    std::vector<std::pair<int, std::vector<unsigned char>>> entries;
};

AccessList AccessListOf(const std::wstring& path) {
    AccessList list;
    // Points into the descriptor's memory, so entries are copied out before the descriptor is
    // freed.
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                &descriptor) != ERROR_SUCCESS)
        return list;
    list.read = true;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    list.protectedFromInheritance = control & SE_DACL_PROTECTED;
    // A null list is possible and simply gives no entries.
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(dacl, i, &ace)) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        // SidStart is just the first part of the user's SID, which runs on past the end of the
        // struct; GetLengthSid tells how many bytes to copy.
        PSID sid = &allowed->SidStart;
        auto* bytes = static_cast<unsigned char*>(sid);
        list.entries.push_back({allowed->Header.AceType, {bytes, bytes + ::GetLengthSid(sid)}});
    }
    ::LocalFree(descriptor);
    return list;
}

std::vector<unsigned char> ProcessUser() {
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    // Receives the TOKEN_USER and, behind it, the SID it points to. That pointer leads into this
    // local buffer, so the bytes are copied into the returned vector.
    char user[512];
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, user, sizeof user, &size);
    ::CloseHandle(token);
    PSID sid = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
    auto* bytes = static_cast<unsigned char*>(sid);
    return {bytes, bytes + ::GetLengthSid(sid)};
}

// Whether this system keeps an access list given to a file as it is made
// (Wine makes one of its own from the Unix permissions instead).
bool KeepsAccessListsGivenAtCreation(const fs::path& folder) {
    wchar_t* sid = nullptr;
    std::vector<unsigned char> user = ProcessUser();
    ::ConvertSidToStringSidW(user.data(), &sid);
    // SDDL for a protected list, inheriting nothing, with one entry that grants this user full
    // file access.
    std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
    ::LocalFree(sid);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const fs::path probe = folder / L"probe.acl";
    ::CloseHandle(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, 0, nullptr));
    ::LocalFree(descriptor);
    // One entry was given, so finding exactly one is taken as the list having been kept.
    bool kept = AccessListOf(probe.wstring()).entries.size() == 1;
    ::DeleteFileW(probe.c_str());
    return kept;
}

TEST_F(WindowsRun, TemporaryFilesAreTheUsersAloneAndSharedWithNobody) {
    PlaceForm(L"A.DFM");
    // No fault is set up; it serves here for its hook, which gives the test a look at the
    // temporary files while the run has them open.
    platform::FailingFileSystem files;
    std::vector<AccessList> lists;
    files.BeforeEachCall([&](const std::string& call) {
        if (call.rfind("readback ", 0) != 0) return;
        // What follows the last backslash is the file's name: a call ending in "\$TEMP.$$$" gives
        // "$TEMP.$$$", looked up in root_, which is the temporary folder.
        const std::wstring path = (root_ / fs::u8path(call.substr(call.rfind('\\') + 1))).wstring();
        // This works although the file is shared with nobody, because reading the access list asks
        // for no read, write or delete access to the data, and sharing limits only those.
        lists.push_back(AccessListOf(path));
        // Shared with nobody: another program can neither read it nor
        // remove it to put another file in its place.
        HANDLE other = ::CreateFileW(path.c_str(), GENERIC_READ, kShareEverything, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(other, INVALID_HANDLE_VALUE);
        if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
        EXPECT_FALSE(::DeleteFileW(path.c_str()));
    });
    RunSettings settings;
    settings.tempFolder = Utf8(root_) + "\\";
    settings.files = &files;
    ASSERT_EQ(RunTranslation(Path(L"VSKLANG.TST"), Utf8(root_), settings, observer_), RunResult::Completed);
    EXPECT_TRUE(Translated(L"A.DFM"));
    ASSERT_EQ(lists.size(), 2u) << "both temporary files were read back";
    // Asked after the run, so the sharing checks in the hook have been made even where the access
    // lists can't be judged.
    if (!KeepsAccessListsGivenAtCreation(root_))
        GTEST_SKIP() << "this system keeps no access list given at a file's creation (Wine makes its own from the "
                        "Unix permissions); sharing checked";
    const std::vector<unsigned char> user = ProcessUser();
    for (const AccessList& list : lists) {
        ASSERT_TRUE(list.read);
        EXPECT_TRUE(list.protectedFromInheritance) << "nothing inherited from the folder";
        // Must stop the test if it fails, as the next lines index the first entry.
        ASSERT_EQ(list.entries.size(), 1u);
        EXPECT_EQ(list.entries[0].first, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(list.entries[0].second, user) << "the process's user alone";
    }
}

TEST_F(WindowsRun, FormsBeyondMaxPathAreTranslated) {
    // Three folder levels of 100 characters: past the 260 of MAX_PATH.
    const std::wstring level(100, L'ä');
    std::vector<std::wstring> folders;  // in the "\\?\" form, the only one that reaches them
    // The "\\?\" prefix switches off the resolving of relative paths, so the path has to be
    // absolute before it is added.
    fs::path deep = fs::absolute(root_);
    // CreateDirectoryW makes only the last folder of a path, hence one call per level. The three
    // levels add 3 * 101 = 303 characters with their separators.
    for (int i = 0; i < 3; ++i) {
        deep /= level;
        folders.push_back(L"\\\\?\\" + deep.wstring());
        ASSERT_TRUE(::CreateDirectoryW(folders.back().c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    }
    // Without the prefix, as a user's path would be: the file functions and the run have to reach
    // it in this form, and the observer must be given it unchanged.
    const std::string form = Utf8(deep) + "\\DEEP.DFM";
    {
        // The block destroys `out` before the run begins, so the test's own writer is gone by the
        // time the form is opened.
        platform::OutputFile out(form);
        out.Write(original_);
    }
    ASSERT_EQ(Run(), RunResult::Completed);
    EXPECT_EQ(observer_.shown, std::vector<std::string>{form});
    EXPECT_NE(platform::ReadWholeFile(form), original_);
    platform::DeleteFileIfExists(form);
    // Deepest folder first, since RemoveDirectoryW takes only empty folders. For the same reason a
    // success shows that the run left no file of its own behind in them.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) EXPECT_TRUE(::RemoveDirectoryW(it->c_str()));
}

}  // namespace
}  // namespace vsk::engine
