#include "language/language_file_fuzzing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"

namespace vsk::engine {
namespace {

namespace fs = std::filesystem;

// Inputs that once broke the reader, kept so they never do again.
TEST(LanguageFileFuzzInputs, ReplayWithoutFailure) {
    const fs::path folder = fs::path(VSK_SOURCE_DIR) / "language" / "fuzz_corpus" / "language_file";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no input has broken the reader yet (none kept at " << folder << ")";
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.is_regular_file()) files.push_back(item.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files)
        EXPECT_NO_THROW(RunLanguageFileFuzzInput(platform::ReadWholeFile(path.string()))) << path.filename();
}

// The properties hold for files of every kind the reader tells apart, read
// every way it can be told to read them.
TEST(LanguageFileFuzzInputs, ThePropertiesHoldForOrdinaryFiles) {
    using namespace std::string_literals;
    const std::string files[] = {
        ""s,
        "[Main]\r\nOk.Caption=Ja\r\nok.caption=Nein\r\n[main]\r\nOk.Hint=x\r\n"s,
        "key before any section=v\n[A]\n  Name  =  'quoted'  \nno equals sign\n;~ source: Old\nB.Caption=\"B\"\n"s,
        "\xEF\xBB\xBF[F]\r\nL.Caption=Gr\xC3\xB6\xC3\x9F" "e\r\n"s,
        "\xFF\xFE[\0F\0]\0\r\0\n\0K\0=\0\xE4\0"s,
        "[F]\rA=1\rB=2\r"s,
        "[F]\nA=\xE4\xF6\n[G\nB=\0\n"s,
    };
    for (const std::string& file : files)
        for (char how : {'\x00', '\x05', '\x0A', '\x0E', '\x12', '\x13'})
            EXPECT_NO_THROW(RunLanguageFileFuzzInput(how + file)) << ::testing::PrintToString(file) << " read as " << int(how);
}

}  // namespace
}  // namespace vsk::engine
