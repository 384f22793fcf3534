/*
 * Runs stored and handwritten inputs through RunFormTextFuzzInput and fails on any exception that
 * gets out of it; the translation's own errors are expected there, so a truncated form still
 * passes.
 */
#include "engine/form_text_fuzzing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"

namespace vsk::engine {
namespace {

// Inputs that once broke the translation, kept so they never do again.
TEST(FormTextFuzzInputs, ReplayWithoutFailure) {
    std::filesystem::path folder = std::filesystem::path(VSK_SOURCE_DIR) / "engine" / "fuzz_corpus" / "form_text_translator";
    // A missing folder skips the test, but one without regular files fails at the count below.
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no fuzz corpus at " << folder;
    int count = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (!item.is_regular_file()) continue;
        std::string data = platform::ReadWholeFile(item.path().string());
        EXPECT_NO_THROW(RunFormTextFuzzInput(data)) << item.path().filename();
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST(FormTextFuzzInputs, TheInvariantsHoldForOrdinaryInputs) {
    using namespace std::string_literals;
    // The s suffix keeps embedded NUL bytes, where a plain literal would stop at the first. In the
    // third input, flags 3 set bits 0 and 1, and the NUL right after size byte 2 leaves the
    // language file empty.
    const std::string inputs[] = {
        ""s,
        "\x01\x00"s + "[F]\nF.Caption=x'y\n"s + '\0' + "object F: TF\r\n  Caption = 'a'\r\nend\r\n"s,
        "\x03\x02"s + '\0' + "object F: TF\n  object L: TListBox\n    Items.Strings = (\n      'a' +\n      'b')\n  end\nend"s,
        "\x00\x00object F: TF\r\n  Left = 1\r\n"s,  // incomplete: an expected failure
    };
    for (const std::string& input : inputs) EXPECT_NO_THROW(RunFormTextFuzzInput(input));
}

}  // namespace
}  // namespace vsk::engine
