// A form that goes through both conversions untranslated must come back
// identical: binary -> text -> binary to the same bytes, and text -> binary
// -> text to the same text, over the real files of the corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formfile/form_file_to_text.h"
#include "formfile/resource_header.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"

namespace vsk::formfile {
namespace {

namespace fs = std::filesystem;

fs::path Corpus(const char* kind) { return fs::path(VSK_SHARED_DIR) / "corpus" / kind; }

std::vector<fs::path> Files(const char* kind) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Corpus(kind), ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Git stored many of the texts with LF only; the IDE wrote CR LF.
std::string WithCrLf(const std::string& text) {
    std::string r;
    r.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) r += '\r';
        r += text[i];
    }
    return r;
}

// The first line where two texts differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::size_t start = a.rfind('\n', i == 0 ? 0 : i - 1);
    start = start == std::string::npos ? 0 : start + 1;
    auto line = [&](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
    return "at byte " + std::to_string(i) + ":\n  expected: " + line(a) + "\n  got:      " + line(b);
}

// Texts that cannot come back, and why.
const std::map<std::string, std::string> kTextsThatDoNotComeBack = {
    {"cnpack__cnwizards__CnTestCmdSend.dfm",
     "written for a double-byte code page: the IDE cut a long string early so as not to split a "
     "character; the layout of the raw bytes here cuts at 64 bytes"},
};

TEST(FormRoundTrip, EveryCorpusTextComesBackAfterCrLf) {
    const auto files = Files("text");
    if (files.empty()) GTEST_SKIP() << "corpus folder missing: " << Corpus("text");
    int same = 0;
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        const std::string text = WithCrLf(Read(path));
        std::string back;
        try {
            back = FormFileToText(TextToFormFile(text));
        } catch (const Exception& e) {
            ADD_FAILURE() << name << ": " << e.what();
            continue;
        }
        auto known = kTextsThatDoNotComeBack.find(name);
        if (known != kTextsThatDoNotComeBack.end()) {
            // Still listed only while it really differs.
            EXPECT_NE(back, text) << name << " comes back now: drop it from the list";
            // Its text is nevertheless stable from the first conversion on.
            EXPECT_EQ(FormFileToText(TextToFormFile(back)), back) << name;
            continue;
        }
        if (back == text)
            ++same;
        else
            ADD_FAILURE() << name << " " << FirstDifference(text, back);
    }
    EXPECT_EQ(same + static_cast<int>(kTextsThatDoNotComeBack.size()), static_cast<int>(files.size()));
}

TEST(FormRoundTrip, EveryCorpusBinaryComesBackToTheSameBytes) {
    const auto files = Files("binary");
    if (files.empty()) GTEST_SKIP() << "corpus folder missing: " << Corpus("binary");
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        const std::string original = Read(path);
        std::string back;
        try {
            back = TextToFormFile(FormFileToText(original));
        } catch (const Exception& e) {
            ADD_FAILURE() << name << ": " << e.what();
            continue;
        }
        // Up to the end of the root object, which the header's size field
        // gives in every real file; bytes after it are never read.
        const std::size_t header = SkipResourceHeader(original);
        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size |= std::uint32_t{static_cast<unsigned char>(original[header - 4 + i])} << (8 * i);
        ASSERT_LE(header + size, original.size()) << name;
        const std::string expected = original.substr(0, header + size);
        if (back != expected) {
            std::size_t i = 0;
            while (i < back.size() && i < expected.size() && back[i] == expected[i]) ++i;
            ADD_FAILURE() << name << ": differs at byte " << i << " of " << expected.size() << " (got "
                          << back.size() << ")";
        }
    }
}

}  // namespace
}  // namespace vsk::formfile
