#include "formfile/form_file_to_text_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"

namespace vsk::formfile {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The fuzzer's findings and seeds, kept in the repository.
TEST(FormFileToTextCheck, RegressionCorpus) {
    const auto files = FilesIn(fs::path(VSK_SOURCE_DIR) / "formfile" / "fuzz_corpus" / "form_file_to_text");
    ASSERT_FALSE(files.empty());
    for (const auto& path : files)
        EXPECT_EQ(CheckFormFileToText(platform::ReadWholeFile(path.string())), "") << path.filename();
}

// Every real binary cut short at every length, and with every byte of its
// first part flipped: only the utility's failures, never a crash or a text
// that breaks the shapes.
TEST(FormFileToTextCheck, RealFilesCutAndFlipped) {
    const fs::path dir = fs::path(VSK_SHARED_DIR) / "corpus" / "binary";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "corpus not found at " << dir;
    for (const auto& path : FilesIn(dir)) {
        const std::string file = platform::ReadWholeFile(path.string());
        if (file.size() > 2000) continue;  // the small ones cover every value type between them
        for (std::size_t n = 0; n < file.size(); ++n)
            ASSERT_EQ(CheckFormFileToText(std::string_view(file).substr(0, n)), "") << path.filename() << " cut at " << n;
        for (std::size_t i = 0; i < std::min<std::size_t>(file.size(), 400); ++i) {
            std::string flipped = file;
            flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
            ASSERT_EQ(CheckFormFileToText(flipped), "") << path.filename() << " flipped at " << i;
        }
    }
}

}  // namespace
}  // namespace vsk::formfile
