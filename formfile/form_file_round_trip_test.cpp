// Both conversions together, over the real files: a form that goes through
// them untranslated must come back identical.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formfile/form_file_to_text.h"
#include "formfile/resource_header.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::formfile {
namespace {

namespace fs = std::filesystem;

fs::path Corpus(const char* sub) { return fs::path(VSK_SHARED_DIR) / "corpus" / sub; }

std::vector<fs::path> Files(const char* sub) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Corpus(sub)))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string ToCrlf(const std::string& text) {
    std::string r;
    r.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) r += '\r';
        r += text[i];
    }
    return r;
}

// The form file up to the end of its root object: the resource header and as
// many bytes as its size field names (real files name exactly the binary form).
std::string UpToTheRootsEnd(const std::string& file) {
    const std::size_t header = SkipResourceHeader(file);
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<std::uint8_t>(file[header - 4 + static_cast<std::size_t>(i)]);
    return file.substr(0, header + size);
}

TEST(FormFileRoundTrip, EveryRealBinaryComesBackByteForByte) {
    if (!fs::is_directory(Corpus("binary"))) GTEST_SKIP() << "corpus not found at " << Corpus("");
    int files = 0;
    for (const auto& path : Files("binary")) {
        SCOPED_TRACE(path.filename().string());
        const std::string file = platform::ReadWholeFile(path.string());
        const std::string text = FormFileToText(file);
        std::string back;
        try {
            back = TextToFormFile(text);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Describe();
            continue;
        }
        EXPECT_EQ(back, UpToTheRootsEnd(file));
        ++files;
    }
    EXPECT_EQ(files, 60);
}

// The one text written for a double-byte code page: the IDE cut a run one
// byte early so as not to split a character (the text form cannot tell which
// bytes are lead bytes without the code page, and no code page is converted).
const std::set<std::string> kDoubleByteCut = {"cnpack__cnwizards__CnTestCmdSend.dfm"};

TEST(FormFileRoundTrip, EveryRealTextComesBackByteForByte) {
    if (!fs::is_directory(Corpus("text"))) GTEST_SKIP() << "corpus not found at " << Corpus("");
    int same = 0;
    for (const auto& path : Files("text")) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        const std::string text = ToCrlf(platform::ReadWholeFile(path.string()));
        std::string back;
        try {
            back = FormFileToText(TextToFormFile(text));
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Describe();
            continue;
        }
        if (kDoubleByteCut.count(name)) {
            EXPECT_NE(back, text) << "expected to differ: cut early for a double-byte code page";
            // Only the lines around the cut differ; the form itself is the same.
            EXPECT_EQ(TextToFormFile(back), TextToFormFile(text));
            continue;
        }
        EXPECT_EQ(back, text);
        same += back == text;
    }
    EXPECT_EQ(same, 92);
}

}  // namespace
}  // namespace vsk::formfile

namespace vsk::formfile {
namespace {

// Floats that no decimal number reads back to (infinities, NaNs, encodings
// the x87 never produces) still come back bit for bit through the text.
TEST(FormFileRoundTrip, SpecialFloatsComeBackBitForBit) {
    auto le = [](std::uint64_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    auto extended = [&](std::uint16_t word, std::uint64_t mantissa) {
        return std::string(1, '\x05') + le(mantissa, 8) + le(word, 2);
    };
    const std::vector<std::pair<const char*, std::string>> values = {
        {"+inf", extended(0x7FFF, 0x8000000000000000u)},
        {"-inf", extended(0xFFFF, 0x8000000000000000u)},
        {"quiet NaN", extended(0x7FFF, 0xC000000000000001u)},
        {"signalling NaN", extended(0xFFFF, 0x8000000000000001u)},
        {"pseudo-denormal", extended(0x0000, 0x8000000000000000u)},
        {"unnormal", extended(0x3FFF, 0x0000000000000001u)},
        {"single +inf", std::string(1, '\x0F') + le(0x7F800000u, 4)},
        {"single NaN", std::string(1, '\x0F') + le(0xFFC00001u, 4)},
        {"date -inf", std::string(1, '\x11') + le(0xFFF0000000000000u, 8)},
        {"date NaN", std::string(1, '\x11') + le(0x7FF8000000000123u, 8)},
    };
    for (const auto& [what, value] : values) {
        const std::string binary = std::string("TPF0") + "\x01T" "\x01" "A" "\x01V" + value + std::string(2, '\0');
        const std::string text = ObjectBinaryToText(binary);
        std::string back;
        ASSERT_NO_THROW(back = ObjectTextToBinary(text)) << what << ": " << text;
        EXPECT_EQ(back, binary) << what << ": " << text;
    }
}

}  // namespace
}  // namespace vsk::formfile
