#include "engine/form_text_fuzzing.h"

#include <stdexcept>
#include <string>

#include "engine/form_text_translator.h"
#include "language/language_file.h"
#include "engine/lookup.h"
#include "formfile/text_to_form_file.h"
#include "language/text_lines.h"
#include "platform/errors.h"

namespace vsk::engine {
namespace {

class FuzzLookup final : public TextLookup {
public:
    FuzzLookup(const LanguageFile& file, bool translateAll) : file_(file), translateAll_(translateAll) {}
    std::string_view LookupTranslation(const std::string& formName, const std::string& key,
                                       std::string_view currentText) override {
        std::string_view answer = file_.LookupTranslation(formName, key, currentText);
        if (answer != kNoTranslation || !translateAll_) return answer;
        made_ = EscapeApostrophes("'" + key + "')");
        return made_;
    }

private:
    LanguageFileLookup file_;
    bool translateAll_;
    std::string made_;
};

int CountLines(std::string_view text) {
    StringSource source(text);
    LineReader reader(source);
    std::string line;
    while (reader.ReadLine(line)) {
    }
    return reader.LineNumber();
}

void Check(bool condition, const std::string& what) {
    if (!condition) throw std::logic_error("form text fuzzing: " + what);
}

// Whether the text form converts to a form file; the converter's reason when not.
bool Converts(std::string_view text, std::string* why = nullptr) {
    try {
        formfile::TextToFormFile(text);
        return true;
    } catch (const Exception& e) {
        if (why) *why = e.what();
        return false;
    }
}

}  // namespace

void RunFormTextFuzzInput(std::string_view data) {
    unsigned flags = data.size() > 0 ? static_cast<unsigned char>(data[0]) : 0;
    std::size_t bufferSize = data.size() > 1 ? 1 + static_cast<unsigned char>(data[1]) % 8 : 1;
    data.remove_prefix(std::min<std::size_t>(2, data.size()));
    std::string_view ini, form = data;
    if (std::size_t nul = data.find('\0'); nul != std::string_view::npos) {
        ini = data.substr(0, nul);
        form = data.substr(nul + 1);
    }

    LanguageFile file = LanguageFile::Parse(ini);
    FuzzLookup lookup(file, flags & 1);
    // The same text through buffers of a few bytes, where nearly every line
    // crosses a refill, and through the usual ones, where nearly none does:
    // both must give the same result.
    struct Result {
        std::string output, formName, failure;
        int linesRead = 0, linesWritten = 0;
    };
    auto translate = [&](std::size_t readBuffer, std::size_t writeBuffer) {
        Result r;
        StringSource source(form);
        LineReader reader(source, readBuffer);
        StringSink sink(r.output);
        LineWriter writer(sink, writeBuffer);
        try {
            TranslateFormText(reader, writer, lookup, r.formName);
        } catch (const Exception& e) {
            r.failure = e.what();
            r.output.clear();
        }
        r.linesRead = reader.LineNumber();
        r.linesWritten = writer.LineCount();
        return r;
    };
    const Result usual = translate(LineReader::kDefaultBufferSize, LineWriter::kDefaultBufferSize);
    if (flags & 2) {
        const Result small = translate(bufferSize, bufferSize + 1);
        Check(small.output == usual.output && small.failure == usual.failure && small.formName == usual.formName,
              "the result depends on the buffer sizes");
    }
    if (!usual.failure.empty()) return;
    const std::string& output = usual.output;

    // Every line written ends with CR LF, and no line holds a line end of
    // its own: a stray one would split a value when the text is read back.
    Check(!output.empty() && output.ends_with("\r\n"), "output does not end with CR LF");
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\r') Check(i + 1 < output.size() && output[i + 1] == '\n', "CR without LF in output");
        if (output[i] == '\n') Check(i > 0 && output[i - 1] == '\r', "LF without CR in output");
    }
    // Lines are copied, replaced, joined or dropped, never added.
    int written = CountLines(output);
    Check(written == usual.linesWritten, "line count differs from the lines written");
    Check(written <= usual.linesRead, "more lines written than read");
    // The first line is copied unchanged.
    StringSource firstSource(form);
    LineReader firstReader(firstSource);
    std::string first;
    firstReader.ReadLine(first);
    Check(output.compare(0, first.size() + 2, first + "\r\n") == 0, "first line changed");
    // A form the converter reads still converts once translated: a run
    // writes the translation back as a form file.
    std::string why;
    if (Converts(form)) Check(Converts(output, &why), "the translation of a convertible form does not convert: " + why);
}

}  // namespace vsk::engine
