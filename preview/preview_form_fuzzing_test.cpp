#include "preview/preview_form_fuzzing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "preview/fixed_width_measure.h"
#include "preview/text_measure.h"

namespace vsk::preview {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> KeptInputs(const char* target) {
    const fs::path folder = fs::path(VSK_SOURCE_DIR) / "preview" / "fuzz_corpus" / target;
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto& item : fs::directory_iterator(folder))
            if (item.is_regular_file()) files.push_back(item.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Inputs that once broke the layout, kept so they never do again: measured
// with the system's fonts as the fuzzer measured them, and with known widths.
TEST(PreviewFormFuzzInputs, ReplayWithoutFailure) {
    const std::vector<fs::path> files = KeptInputs("preview_form");
    ASSERT_FALSE(files.empty());
    const std::unique_ptr<TextMeasure> system = MakeSystemTextMeasure();
    test::FixedWidthMeasure fixed;
    for (const fs::path& path : files) {
        const std::string form = platform::ReadWholeFile(path.string());
        EXPECT_NO_THROW(RunPreviewFormFuzzInput(form, *system)) << path.filename();
        EXPECT_NO_THROW(RunPreviewFormFuzzInput(form, fixed)) << path.filename();
    }
}

// Texts that once read otherwise than the converter's text of them.
TEST(PreviewFormReaderFuzzInputs, ReplayWithoutFailure) {
    const std::vector<fs::path> files = KeptInputs("preview_form_reader");
    ASSERT_FALSE(files.empty());
    for (const fs::path& path : files)
        EXPECT_NO_THROW(RunPreviewFormReaderFuzzInput(platform::ReadWholeFile(path.string()))) << path.filename();
}

// The real forms read as the converter's texts of them read.
TEST(PreviewFormReaderFuzzInputs, EveryRealTextReadsAsItsConvertedText) {
    const fs::path dir = fs::path(VSK_SHARED_DIR) / "corpus" / "text";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "corpus not found at " << dir;
    for (const auto& item : fs::directory_iterator(dir))
        EXPECT_NO_THROW(RunPreviewFormReaderFuzzInput(platform::ReadWholeFile(item.path().string())))
            << item.path().filename();
}

// An ordinary form keeps every property, and a text that is no form is the
// reader's refusal, not a broken property.
TEST(PreviewFormFuzzInputs, AnOrdinaryFormKeepsTheProperties) {
    test::FixedWidthMeasure fixed;
    EXPECT_NO_THROW(RunPreviewFormFuzzInput("object F: TForm\r\n  ClientWidth = 300\r\n  object B: TButton\r\n"
                                            "    Left = 8\r\n    Width = 75\r\n    Caption = 'OK'\r\n  end\r\nend\r\n",
                                            fixed));
    EXPECT_NO_THROW(RunPreviewFormFuzzInput("not a form", fixed)) << "the reader's refusal is expected";
}

}  // namespace
}  // namespace vsk::preview
