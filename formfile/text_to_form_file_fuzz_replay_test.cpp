#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "formfile/text_to_form_file_fuzz_check.h"

namespace vsk::formfile {
namespace {

// The inputs the fuzzer found worth keeping (crashes it once found, and a
// small seed set) stay fixed here.
TEST(TextToFormFileFuzzCorpus, EveryKeptInputHolds) {
    const std::filesystem::path dir = std::filesystem::path(VSK_SOURCE_DIR) / "formfile/fuzz_corpus/text_to_form_file";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << dir;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        EXPECT_EQ(CheckTextToFormFile(s.str()), "") << path.filename();
    }
}

}  // namespace
}  // namespace vsk::formfile
