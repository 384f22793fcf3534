// What only Windows (or Wine, which keeps its rules) can show: sharing
// between handles, file attributes, and names outside the ANSI code page.
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::platform {
namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Another program's handle on a file, closed by the destructor.
class ForeignHandle {
public:
    ForeignHandle(const fs::path& path, DWORD access, DWORD share)
        : handle_(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~ForeignHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

bool CanOpen(const fs::path& path, DWORD access) {
    ForeignHandle h(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    return h.Open();
}

class WindowsFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A folder name beyond ASCII (Latin, Cyrillic, Greek, CJK) on purpose.
        dir_ = fs::temp_directory_path() /
               (std::wstring(L"vsk Übersetzung Перевод ") + std::wstring(info->name(), info->name() + std::strlen(info->name())));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ec))
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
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
        ASSERT_TRUE(fs::exists(path)) << "the UTF-8 path must reach the file of that wide name";
        EXPECT_TRUE(FileExists(utf8));
        EXPECT_EQ(ReadWholeFile(utf8), "first");

        ReplacementFile replacement(utf8);
        replacement.Write("second");
        replacement.Commit();
        EXPECT_EQ(Slurp(path), "second");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4)
        << "the replacements left files behind";
}

TEST_F(WindowsFilesTest, FolderIsNoFile) {
    fs::create_directory(dir_ / L"Sub.DFM");
    const std::string path = Utf8(dir_ / L"Sub.DFM");
    EXPECT_FALSE(FileExists(path));
    EXPECT_THROW(InputFile{path}, EFOpenError);
}

TEST_F(WindowsFilesTest, OpenFilesShareNothing) {
    const fs::path path = dir_ / L"MAIN.DFM";
    Put(path, "form");
    {
        InputFile in(Utf8(path));
        EXPECT_FALSE(CanOpen(path, GENERIC_READ)) << "a form being read is open to others";
    }
    EXPECT_TRUE(CanOpen(path, GENERIC_READ)) << "the form stayed locked after its reader closed";
    {
        OutputFile out(Utf8(dir_ / L"$TEMP.$$$"));
        EXPECT_FALSE(CanOpen(dir_ / L"$TEMP.$$$", GENERIC_READ)) << "a temporary file being written is open to others";
    }
}

TEST_F(WindowsFilesTest, FileHeldOpenByAnotherProgramCannotBeOpened) {
    const fs::path path = dir_ / L"Held.DFM";
    Put(path, "form");
    // Even a reader that lets others read keeps us out: we share nothing.
    ForeignHandle other(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(other.Open());
    try {
        InputFile in(Utf8(path));
        FAIL() << "opened a file that another program holds";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + Utf8(path));
        EXPECT_EQ(e.file, Utf8(path));
    }
    EXPECT_THROW(OutputFile{Utf8(path)}, EFCreateError);
    EXPECT_EQ(Slurp(path), "form");
}

TEST_F(WindowsFilesTest, ReplacingAFormHeldOpenKeepsItAndLeavesNothing) {
    const fs::path path = dir_ / L"Held.DFM";
    Put(path, "old");
    {
        ForeignHandle other(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(other.Open());
        ReplacementFile replacement(Utf8(path));
        replacement.Write("new");
        EXPECT_THROW(replacement.Commit(), Exception);
    }
    EXPECT_EQ(Slurp(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "a dropped replacement left its file behind";
}

TEST_F(WindowsFilesTest, ReadOnlyFormIsNotReplaced) {
    const fs::path path = dir_ / L"ReadOnly.DFM";
    Put(path, "old");
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ReadWholeFile(Utf8(path)), "old") << "a read-only form is still read";
    try {
        ReplacementFile replacement(Utf8(path));
        replacement.Write("new");
        replacement.Commit();
        FAIL() << "a read-only form was replaced";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + Utf8(path));
    }
    EXPECT_EQ(Slurp(path), "old");
    EXPECT_TRUE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(WindowsFilesTest, ReplacementKeepsTheFormsAttributes) {
    const fs::path path = dir_ / L"Kept.DFM";
    Put(path, "old");
    const DWORD wanted = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    ::SetFileAttributesW(path.c_str(), wanted);
    // Wine keeps hidden (and system) only; Windows keeps both.
    const DWORD kept = ::GetFileAttributesW(path.c_str()) & wanted;
    if (kept == 0) GTEST_SKIP() << "this file system keeps neither the hidden nor the not-indexed attribute";
    ReplacementFile replacement(Utf8(path));
    replacement.Write("new");
    replacement.Commit();
    EXPECT_EQ(Slurp(path), "new");
    EXPECT_EQ(::GetFileAttributesW(path.c_str()) & wanted, kept);
}

}  // namespace
}  // namespace vsk::platform
