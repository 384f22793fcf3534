// What only Windows (or Wine, which keeps its sharing rules) can show:
// sharing between handles, file attributes, junctions, and names beyond the
// ANSI code page.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/files.h"

// After our headers: <windows.h> makes DeleteFile a macro.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <winioctl.h>

namespace vsk::platform {
namespace {

namespace fs = std::filesystem;

// The platform functions take paths as UTF-8 in a std::string, while u8string() gives char8_t
// units, a separate type in C++20. The bytes are copied one for one, with no trip through the ANSI
// code page, which would lose the Cyrillic or Chinese names used below.
std::string Utf8(const fs::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Reads through the standard library and a wide path, so the check does not depend on
// ReadWholeFile, which is itself under test. Binary mode keeps line ends as they are on disk. A
// file that cannot be opened gives an empty string, which fails each comparison below because they
// all expect some text.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Counts files and folders directly in `dir`, not deeper; the iterator leaves out "." and "..". A
// missing `dir` makes it throw.
std::size_t CountEntries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Another program's handle on a file, closed by the destructor.
class ForeignHandle {
public:
    // OPEN_EXISTING means the handle never creates the file it is meant to hold. `share` says what
    // later openers may do while this handle lives, and the open itself fails if an earlier handle
    // does not permit `access`. Tests therefore ask Open() before relying on the lock.
    ForeignHandle(const fs::path& path, DWORD access, DWORD share)
        : handle_(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~ForeignHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// The probe shares everything and asks just for reading, so on a file that exists and is readable
// a refusal comes from the sharing mode of another handle. A missing file gives false as well. The
// handle closes on return, so asking leaves no lock behind.
bool OthersCanRead(const fs::path& path) {
    ForeignHandle h(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    return h.Open();
}

// A junction (mount point) at `link` to the folder `target`: what Windows
// makes without any privilege. False where the file system cannot (Wine).
bool MakeJunction(const fs::path& link, const fs::path& target) {
    // A reparse point is set on an existing, empty folder, so that folder has to come first. An
    // entry already named `link` makes this fail.
    if (!::CreateDirectoryW(link.c_str(), nullptr)) return false;
    // Without FILE_FLAG_BACKUP_SEMANTICS CreateFileW opens no folder at all;
    // FILE_FLAG_OPEN_REPARSE_POINT addresses the folder itself and not what it may lead to.
    HANDLE h = ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const std::wstring substitute = L"\\??\\" + fs::absolute(target).wstring();
    const std::wstring print = fs::absolute(target).wstring();
    // Eight bytes of header (tag, data length, reserved), eight for four 16-bit offsets and
    // lengths, then both names with a terminating zero each. For the target C:\t the names have 8
    // and 4 characters, so the buffer is 16 + (8 + 4 + 2) * 2 = 44 bytes and the data length 36.
    std::vector<char> buffer(8 + 8 + (substitute.size() + print.size() + 2) * sizeof(wchar_t));
    // Writes the low byte first, as the structure wants it. The field has 16 bits, so `v` must
    // stay below 65536.
    auto put16 = [&](std::size_t at, std::size_t v) {
        buffer[at] = static_cast<char>(v & 0xFF);
        buffer[at + 1] = static_cast<char>(v >> 8);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, 4);
    put16(4, buffer.size() - 8);  // data length
    // Offsets count from byte 16, where the names begin, and lengths leave out the terminating
    // zeros. For C:\t the four fields are 0, 16, 18 and 8: the print name starts after 16 bytes of
    // text and 2 of terminator.
    put16(8, 0);
    put16(10, substitute.size() * sizeof(wchar_t));
    put16(12, (substitute.size() + 1) * sizeof(wchar_t));
    put16(14, print.size() * sizeof(wchar_t));
    std::memcpy(buffer.data() + 16, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
    std::memcpy(buffer.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(),
                (print.size() + 1) * sizeof(wchar_t));
    DWORD returned = 0;
    BOOL ok = ::DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr,
                                0, &returned, nullptr);
    ::CloseHandle(h);
    // Takes the empty folder away again. Left in place, it would be listed as an ordinary folder
    // called "junction", and the test that expects a link under that name would fail.
    if (!ok) ::RemoveDirectoryW(link.c_str());
    return ok && (::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A symbolic link, where this account may make one.
bool MakeSymbolicLink(const fs::path& link, const fs::path& target, bool folder) {
    // Windows records at creation whether a link stands for a folder or a file and does not work
    // it out from the target, so the caller has to say.
    DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2 /* allow unprivileged create */;
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags)) return false;
    DWORD a = ::GetFileAttributesW(link.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so it must be ruled out before the reparse bit is
    // tested, or a missing link would pass for a real one.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);  // Wine pretends success
}

// The access rights of a file as text, to compare them.
std::wstring AccessRightsOf(const fs::path& path) {
    // The system allocates the descriptor and, further down, the text; both are released with
    // LocalFree. Just the DACL is asked for, so owner and group play no part in the comparison.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                nullptr, &descriptor) != ERROR_SUCCESS)
        return L"(unreadable)";
    wchar_t* text = nullptr;
    std::wstring result = L"(unconvertible)";
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                               &text, nullptr)) {
        // Copies the text before its buffer is freed.
        result = text;
        ::LocalFree(text);
    }
    ::LocalFree(descriptor);
    return result;
}

// Gives each test an empty folder of its own, named after the test, so that tests can count
// entries and leave nothing for one another.
class WindowsFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test names are plain ASCII identifiers, which is why widening them character by
        // character below is enough.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A folder name beyond ASCII (Latin, Cyrillic) on purpose.
        dir_ = fs::temp_directory_path() /
               (std::wstring(L"vsk Übersetzung Перевод ") + std::wstring(info->name(), info->name() + std::strlen(info->name())));
        // An aborted run may have left the folder behind. Its files would upset the tests that
        // count entries, so the clean-up also runs first; on a missing folder it does nothing.
        TearDown();
        fs::create_directories(dir_);
    }
    // Read-only files can refuse deletion, so the attributes are reset before remove_all. The
    // error_code overloads keep a missing folder or a failed step from throwing: the iterator then
    // becomes the end iterator and the loop stops.
    void TearDown() override {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dir_, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
            ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(WindowsFilesTest, NamesBeyondAsciiRoundTrip) {
    for (const wchar_t* name : {L"Форма.DFM", L"Ωμέγα.dfm", L"窗体.Dfm", L"naïve café.DFM"}) {
        SCOPED_TRACE(Utf8(name));
        const fs::path path = dir_ / name;
        const std::string utf8 = Utf8(path);
        {
            OutputFile out(utf8);
            out.Write("first");
            out.Close();
        }
        // Looks through the wide path, not the UTF-8 one. A wrong conversion used alike for
        // writing and reading would still round-trip, but under another file name.
        ASSERT_TRUE(fs::exists(path)) << "the UTF-8 path must reach the file of that wide name";
        EXPECT_TRUE(FileExists(utf8));
        EXPECT_EQ(ReadWholeFile(utf8), "first");

        ReplacementFile replacement(utf8);
        replacement.Write("second");
        replacement.Commit();
        // The replacement object is still alive here, so the new content must be in place as soon
        // as Commit returns, not when the destructor runs.
        EXPECT_EQ(Slurp(path), "second");
    }
    // Both lists are sorted because the order of a listing is not part of what is tested. Four
    // names are expected; a file left over by a replacement would be a fifth and break the
    // equality.
    std::vector<std::string> listed;
    for (const FolderEntry& e : ListFolder(Utf8(dir_) + "\\", Links::Refuse)) listed.push_back(e.name);
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected;
    for (const wchar_t* name : {L"Форма.DFM", L"Ωμέγα.dfm", L"窗体.Dfm", L"naïve café.DFM"}) expected.push_back(Utf8(name));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected) << "names are listed in UTF-8, and replacements leave nothing behind";
}

TEST_F(WindowsFilesTest, PathsBeyondMaxPathWork) {
    // Three folder levels of 100 characters (200 bytes each in UTF-8, within
    // what Linux file systems allow under Wine): past the 260 of MAX_PATH.
    const std::wstring level(100, L'ä');
    // Collected from the outermost inwards and removed in reverse at the end, because
    // RemoveDirectoryW takes empty folders only.
    std::vector<std::wstring> folders;  // in the "\\?\" form, the only one that reaches them
    fs::path deep = fs::absolute(dir_);
    for (int i = 0; i < 3; ++i) {
        deep /= level;
        folders.push_back(L"\\\\?\\" + deep.wstring());
        // A folder that already exists is accepted: the ordinary clean-up may not reach this deep,
        // so an aborted run can leave some.
        ASSERT_TRUE(::CreateDirectoryW(folders.back().c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    }
    // Without the "\\?\" form on purpose: the functions under test get an ordinary path and must
    // cope with its length themselves.
    const std::string folder = Utf8(deep) + "\\";
    // Three levels of 100 characters and a separator each make 303, so this holds however short
    // the temporary folder's path is.
    ASSERT_GT(deep.wstring().size(), 300u);
    {
        // The block ends the writer before the replacement begins. Open files here share nothing,
        // so a writer still alive would block it.
        OutputFile out(folder + "DEEP.DFM");
        out.Write("old");
    }
    {
        ReplacementFile replacement(folder + "DEEP.DFM");
        replacement.Write("new");
        replacement.Commit();
    }
    EXPECT_EQ(ReadWholeFile(folder + "DEEP.DFM"), "new");
    auto entries = ListFolder(folder, Links::Refuse);
    // One entry shows both that the form is there and that the replacement left no second file.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "DEEP.DFM");
    DeleteFileIfExists(folder + "DEEP.DFM");
    EXPECT_FALSE(FileExists(folder + "DEEP.DFM"));
    // What the test's own clean-up could not reach.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) EXPECT_TRUE(::RemoveDirectoryW(it->c_str()));
}

TEST_F(WindowsFilesTest, ListingGivesHiddenAndSystemFromTheAttributes) {
    Put(dir_ / L"plain.DFM", "x");
    Put(dir_ / L"hidden.DFM", "x");
    Put(dir_ / L"system.DFM", "x");
    Put(dir_ / L"both.DFM", "x");
    Put(dir_ / L"readonly.DFM", "x");
    fs::create_directory(dir_ / L"Folder");
    fs::create_directory(dir_ / L"HiddenFolder");
    fs::create_directory(dir_ / L"SystemFolder");
    ::SetFileAttributesW((dir_ / L"hidden.DFM").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesW((dir_ / L"system.DFM").c_str(), FILE_ATTRIBUTE_SYSTEM);
    ::SetFileAttributesW((dir_ / L"both.DFM").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    ::SetFileAttributesW((dir_ / L"readonly.DFM").c_str(), FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW((dir_ / L"HiddenFolder").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesW((dir_ / L"SystemFolder").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM);

    std::map<std::string, FolderEntry> byName;
    for (const FolderEntry& e : ListFolder(Utf8(dir_) + "\\", Links::Follow)) byName[e.name] = e;
    // Five files and three folders.
    ASSERT_EQ(byName.size(), 8u) << "\".\" and \"..\" are no entries";
    // The expected outcome per name. The read-only row expects neither flag, so that attribute
    // must not be mistaken for hidden or system.
    struct Row {
        const char* name;
        bool directory, hidden, system;
    } rows[] = {
        {"plain.DFM", false, false, false},   {"hidden.DFM", false, true, false},
        {"system.DFM", false, false, true},   {"both.DFM", false, true, true},
        {"readonly.DFM", false, false, false}, {"Folder", true, false, false},
        {"HiddenFolder", true, true, false},  {"SystemFolder", true, false, true},
    };
    for (const Row& r : rows) {
        // Asked before the operator[] below, which would quietly insert an empty entry for a
        // missing name.
        ASSERT_TRUE(byName.count(r.name)) << r.name;
        const FolderEntry& e = byName[r.name];
        EXPECT_EQ(e.directory, r.directory) << r.name;
        EXPECT_EQ(e.hidden, r.hidden) << r.name;
        EXPECT_EQ(e.system, r.system) << r.name;
        EXPECT_FALSE(e.link) << r.name;
    }
}

TEST_F(WindowsFilesTest, ListingOfWhatIsNoFolderYieldsNothing) {
    Put(dir_ / L"file.DFM", "x");
    EXPECT_TRUE(ListFolder(Utf8(dir_ / L"missing") + "\\", Links::Follow).empty());
    // A trailing backslash after a file's name must not throw either; like the missing folder, it
    // just lists nothing.
    EXPECT_TRUE(ListFolder(Utf8(dir_ / L"file.DFM") + "\\", Links::Follow).empty());
    // Forward slashes, as a user may type them, list the same folder.
    std::string forward = Utf8(dir_);
    std::replace(forward.begin(), forward.end(), '\\', '/');
    EXPECT_EQ(ListFolder(forward + "/", Links::Refuse).size(), 1u);
}

TEST_F(WindowsFilesTest, JunctionsAndSymbolicLinksAreLinks) {
    Put(dir_ / L"target" / L"IN.DFM", "form");
    // Each kind of link may fail on its own, so the results are kept apart and each check runs for
    // the links that were made.
    const bool junction = MakeJunction(dir_ / L"junction", dir_ / L"target");
    const bool folderLink = MakeSymbolicLink(dir_ / L"folderlink", dir_ / L"target", true);
    const bool fileLink = MakeSymbolicLink(dir_ / L"filelink.DFM", dir_ / L"target" / L"IN.DFM", false);
    if (!junction && !folderLink)
        GTEST_SKIP() << "this system makes neither junctions nor symbolic links (Wine); the comparison of a Wine "
                        "run with a Linux run covers linked folders";
    std::map<std::string, FolderEntry> byName;
    for (const FolderEntry& e : ListFolder(Utf8(dir_) + "\\", Links::Follow)) byName[e.name] = e;
    for (const char* name : {"junction", "folderlink", "filelink.DFM"}) {
        if (!byName.count(name)) continue;
        EXPECT_TRUE(byName[name].link) << name;
        EXPECT_FALSE(byName[name].directory) << name << ": a linked folder must not be walked into";
    }
    EXPECT_FALSE(byName["target"].link);
    if (junction) {
        // The same junction under both policies: refused, it looks empty; followed, it shows the
        // one file IN.DFM of the target.
        EXPECT_TRUE(ListFolder(Utf8(dir_ / L"junction") + "\\", Links::Refuse).empty());
        EXPECT_EQ(ListFolder(Utf8(dir_ / L"junction") + "\\", Links::Follow).size(), 1u);
        EXPECT_THROW(ReplacementFile{Utf8(dir_ / L"junction")}, EFCreateError);
    }
    if (fileLink) {
        const std::string link = Utf8(dir_ / L"filelink.DFM");
        EXPECT_THROW(InputFile(link, Links::Refuse), EFOpenError);
        EXPECT_EQ(ReadWholeFile(link), "form") << "followed where allowed";
        EXPECT_THROW(OutputFile(link, Links::Refuse), EFCreateError);
        // With braces, because `ReplacementFile(link);` would declare a new variable called link
        // instead of making a replacement for that path.
        EXPECT_THROW(ReplacementFile{link}, EFCreateError);
        // The refused attempts to write through the link must not have emptied the file behind it.
        EXPECT_EQ(Slurp(dir_ / L"target" / L"IN.DFM"), "form");
    }
}

TEST_F(WindowsFilesTest, MissingTargetIsMadeOnlyWhenAskedFor) {
    const fs::path path = dir_ / L"Новый.DFM";
    EXPECT_THROW(ReplacementFile{Utf8(path)}, EFCreateError) << "a form that vanished is not made anew";
    // The refusal must also leave no half-made file in the folder.
    EXPECT_EQ(CountEntries(dir_), 0u);
    {
        ReplacementFile replacement(Utf8(path), ReplacementFile::IfMissing::Create);
        replacement.Write("made");
        replacement.Commit();
    }
    EXPECT_EQ(Slurp(path), "made");
    EXPECT_EQ(CountEntries(dir_), 1u);
}

TEST_F(WindowsFilesTest, FolderIsNoFile) {
    fs::create_directory(dir_ / L"Sub.DFM");
    const std::string path = Utf8(dir_ / L"Sub.DFM");
    EXPECT_FALSE(FileExists(path));
    EXPECT_THROW(InputFile{path}, EFOpenError);
    EXPECT_THROW(OutputFile(path, Links::Refuse), EFCreateError);
    EXPECT_THROW(ReplacementFile{path}, EFCreateError);
    EXPECT_TRUE(fs::is_directory(dir_ / L"Sub.DFM"));
}

TEST_F(WindowsFilesTest, OpenFilesShareNothing) {
    const fs::path form = dir_ / L"MAIN.DFM";
    const fs::path scratch = dir_ / L"$TEMP.$$$";
    Put(form, "form");
    {
        InputFile in(Utf8(form), Links::Refuse);
        EXPECT_FALSE(OthersCanRead(form)) << "a form being read is open to others";
        // FileExists has to say yes at a moment when an ordinary open for reading is refused, as
        // the line above has just shown.
        EXPECT_TRUE(FileExists(Utf8(form))) << "a form held open still exists";
    }
    EXPECT_TRUE(OthersCanRead(form)) << "the form stayed locked after its reader closed";
    {
        OutputFile out(Utf8(scratch), Links::Refuse);
        EXPECT_FALSE(OthersCanRead(scratch)) << "a temporary file being written is open to others";
    }
    {
        ReplacementFile replacement(Utf8(form));
        EXPECT_FALSE(OthersCanRead(replacement.Path())) << "a replacement being written is open to others";
        replacement.Write("new");
        replacement.Commit();
    }
    EXPECT_TRUE(OthersCanRead(form));
}

TEST_F(WindowsFilesTest, FileHeldOpenByAnotherProgramCannotBeOpened) {
    const fs::path form = dir_ / L"Held.DFM";
    const fs::path scratch = dir_ / L"$TEMP.$$$";
    Put(form, "form");
    Put(scratch, "scratch");
    // Even a reader that lets others read keeps us out: we share nothing.
    ForeignHandle formHolder(form, GENERIC_READ, FILE_SHARE_READ);
    // This holder would even let others write. The conflict comes from our side: OutputFile shares
    // no reading, and a handle with read access already exists.
    ForeignHandle scratchHolder(scratch, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(formHolder.Open());
    ASSERT_TRUE(scratchHolder.Open());
    // A try block and not EXPECT_THROW, because the exception's contents are checked too. FAIL()
    // returns from the test and does not throw, so it cannot end up in the handler.
    try {
        InputFile in(Utf8(form), Links::Refuse);
        FAIL() << "opened a file that another program holds";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + Utf8(form));
        EXPECT_EQ(e.file, Utf8(form));
        // The system's reason travels in a field of its own; the message checked above names just
        // the file.
        EXPECT_FALSE(e.reason.empty());
    }
    try {
        OutputFile out(Utf8(scratch), Links::Refuse);
        FAIL() << "emptied a file that another program holds";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + Utf8(scratch));
    }
    // Both holders are still open but share reading, so the files can be looked at. The scratch
    // file must not have been emptied before the refusal.
    EXPECT_EQ(Slurp(form), "form");
    EXPECT_EQ(Slurp(scratch), "scratch");
}

TEST_F(WindowsFilesTest, ReplacingAFormHeldOpenKeepsItAndLeavesNothing) {
    const fs::path path = dir_ / L"Held.DFM";
    Put(path, "old");
    {
        // Shares reading and writing but not deleting. The replacement can therefore begin, while
        // Windows refuses to rename over or delete the held form, so the failure has to show up in
        // Commit.
        ForeignHandle other(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(other.Open());
        ReplacementFile replacement(Utf8(path));
        replacement.Write("new");
        try {
            replacement.Commit();
            FAIL() << "replaced a form that another program holds";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file " + Utf8(path));
        }
    }
    EXPECT_EQ(Slurp(path), "old");
    // By now the replacement is destroyed. It went before `other`, being declared later, so its
    // own file had to disappear while the form was still held.
    EXPECT_EQ(CountEntries(dir_), 1u) << "a dropped replacement left its file behind";
}

TEST_F(WindowsFilesTest, ReadOnlyFormIsReadButNotReplaced) {
    const fs::path path = dir_ / L"ReadOnly.DFM";
    Put(path, "old");
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ReadWholeFile(Utf8(path)), "old");
    try {
        // Here the constructor itself must refuse, before any content is written; the next test
        // covers an attribute set later.
        ReplacementFile replacement(Utf8(path));
        FAIL() << "began replacing a read-only form";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + Utf8(path));
    }
    EXPECT_EQ(Slurp(path), "old");
    // The attribute must still be there: clearing it to get at the form would count as a failure.
    EXPECT_TRUE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(CountEntries(dir_), 1u);
}

TEST_F(WindowsFilesTest, FormMadeReadOnlyDuringItsReplacementIsKept) {
    const fs::path path = dir_ / L"Late.DFM";
    Put(path, "old");
    {
        ReplacementFile replacement(Utf8(path));
        replacement.Write("new");
        // Set after the constructor has accepted the form, so Commit has to notice the change
        // itself and cannot rely on the earlier look.
        ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_THROW(replacement.Commit(), EFCreateError);
    }
    EXPECT_EQ(Slurp(path), "old");
    EXPECT_EQ(CountEntries(dir_), 1u);
}

TEST_F(WindowsFilesTest, ReadOnlyScratchFileIsNotEmptied) {
    const fs::path scratch = dir_ / L"$TEMP.$$$";
    Put(scratch, "keep");
    ASSERT_TRUE(::SetFileAttributesW(scratch.c_str(), FILE_ATTRIBUTE_READONLY));
    // Windows refuses to write a read-only file to anyone; Wine asks the
    // POSIX permissions, which root passes.
    HANDLE probe = ::CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The probe opens the existing file for writing but writes nothing, so "keep" is intact for
    // the checks below.
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        GTEST_SKIP() << "this system lets a read-only file be written (Wine running as root)";
    }
    EXPECT_THROW(OutputFile(Utf8(scratch), Links::Refuse), EFCreateError);
    EXPECT_EQ(Slurp(scratch), "keep");
}

TEST_F(WindowsFilesTest, ScratchFileIsMadeAnewNeverIntoAnotherFile) {
    // The old text has 46 bytes and the new one 3. Writing over it without emptying the file would
    // leave 43 old bytes behind "new".
    Put(dir_ / L"$TEMP.$$$", "old data of the last form, longer than the new");
    {
        OutputFile f(Utf8(dir_ / L"$TEMP.$$$"), Links::Refuse);
        f.Write("new");
    }
    EXPECT_EQ(Slurp(dir_ / L"$TEMP.$$$"), "new");
    Put(dir_ / L"victim", "keep me");
    // A hard link is a second name for the same data. Emptying the file through hard.$$$ would
    // empty victim too; the contents can differ afterwards only if the name hard.$$$ was given a
    // new file.
    if (!::CreateHardLinkW((dir_ / L"hard.$$$").c_str(), (dir_ / L"victim").c_str(), nullptr))
        GTEST_SKIP() << "no hard links on this file system";
    {
        OutputFile f(Utf8(dir_ / L"hard.$$$"), Links::Refuse);
        f.Write("scratch");
    }
    EXPECT_EQ(Slurp(dir_ / L"hard.$$$"), "scratch");
    EXPECT_EQ(Slurp(dir_ / L"victim"), "keep me");
}

TEST_F(WindowsFilesTest, ReplacementKeepsTheFormsAttributesAndAccessRights) {
    const fs::path path = dir_ / L"Kept.DFM";
    Put(path, "old");
    const DWORD wanted = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    ::SetFileAttributesW(path.c_str(), wanted);
    // Windows keeps both; Wine keeps hidden only.
    const DWORD kept = ::GetFileAttributesW(path.c_str()) & wanted;
    // If neither attribute had stuck, the later comparison would be 0 with 0 and prove nothing.
    ASSERT_NE(kept, 0u);
    const std::wstring rights = AccessRightsOf(path);
    {
        ReplacementFile replacement(Utf8(path));
        replacement.Write("new");
        replacement.Commit();
    }
    EXPECT_EQ(Slurp(path), "new");
    EXPECT_EQ(::GetFileAttributesW(path.c_str()) & wanted, kept);
    // Setting the attributes above replaced the whole set and so cleared the archive bit. It must
    // therefore have come back through the replacement.
    EXPECT_TRUE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_ARCHIVE) << "the changed form is not marked for backup";
    EXPECT_EQ(AccessRightsOf(path), rights);
}

TEST_F(WindowsFilesTest, ExplicitAccessRightsAreKept) {
    const fs::path path = dir_ / L"Rights.DFM";
    Put(path, "old");
    // Full access for the owner and administrators, read for everyone, and
    // nothing inherited from the folder.
    PSECURITY_DESCRIPTOR wanted = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)(A;;FA;;;BA)(A;;FR;;;WD)",
                                                                       SDDL_REVISION_1, &wanted, nullptr));
    // `dacl` will point into `wanted` and is no copy, so the descriptor is freed only after the
    // rights have been set.
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ::GetSecurityDescriptorDacl(wanted, &present, &dacl, &defaulted);
    // This call receives the bare list without the descriptor's flags, so the protection against
    // inheritance, the P in the text, has to be asked for again. Otherwise the folder's
    // inheritable entries would be merged in.
    DWORD err = ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                        nullptr, dacl, nullptr);
    ::LocalFree(wanted);
    if (err != ERROR_SUCCESS) GTEST_SKIP() << "this file system keeps no access rights of a file";
    // Read back from the file and not taken from the text above, so both sides of the comparison
    // went through the same conversion.
    const std::wstring before = AccessRightsOf(path);
    {
        ReplacementFile replacement(Utf8(path));
        replacement.Write("new");
        replacement.Commit();
    }
    EXPECT_EQ(Slurp(path), "new");
    // A file newly made in this folder would normally inherit the folder's rights, so equality
    // shows that the form's own rights were carried over.
    EXPECT_EQ(AccessRightsOf(path), before);
}

}  // namespace
}  // namespace vsk::platform
