#include <charconv>
#include <ostream>
#include <string_view>

#include "cli/commands.h"
#include "language/code_page.h"
#include "platform/files.h"
#include "preview/text_measure.h"

namespace vsk::cli {
namespace {

// "\xHH" in a table's text is the byte HH, so that a table of texts in any
// code page stays plain ASCII; "\\" is a backslash.
bool Unescape(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
        } else if (i + 1 < in.size() && in[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < in.size() && in[i + 1] == 'x') {
            unsigned value = 0;
            auto [end, ec] = std::from_chars(in.data() + i + 2, in.data() + i + 4, value, 16);
            if (ec != std::errc() || end != in.data() + i + 4) return false;
            out += static_cast<char>(value);
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

}  // namespace

// Each line of TABLE: FONT, HEIGHT, STYLE ("-" or letters b, i, u, s), CODE
// PAGE and TEXT, separated by tabs; blank lines and lines starting with '#'
// are passed over. Prints, for each case, its line number, the width in
// pixels, the font's cell height, ascent and internal leading, and the face
// that measured it, separated by tabs: the same table on two systems gives
// lines to compare.
int CmdMeasureText(const std::vector<std::string>& args, Streams io) {
    const Command& self = FindCommand("measure-text");
    if (args.size() != 1) return UsageError(self, io, "needs the table of texts");
    const std::string table = platform::ReadWholeFile(args[0]);
    auto measure = preview::MakeSystemTextMeasure();
    std::string_view rest(table);
    int lineNumber = 0;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const auto fields = Fields(line);
        const std::string where = args[0] + ": line " + std::to_string(lineNumber) + ": ";
        if (fields.size() != 5) {
            io.err << where << "expected FONT, HEIGHT, STYLE, CODE PAGE and TEXT separated by tabs\n";
            return kFailure;
        }
        preview::FontSpec font;
        font.name = std::string(fields[0]);
        auto [hEnd, hEc] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), font.height);
        if (hEc != std::errc() || hEnd != fields[1].data() + fields[1].size()) {
            io.err << where << "the height " << fields[1] << " is no whole number\n";
            return kFailure;
        }
        for (char c : fields[2]) {
            if (c == 'b') font.bold = true;
            else if (c == 'i') font.italic = true;
            else if (c == 'u') font.underline = true;
            else if (c == 's') font.strikeOut = true;
            else if (c != '-') {
                io.err << where << "the style " << fields[2] << " is not made of b, i, u, s\n";
                return kFailure;
            }
        }
        std::optional<engine::CodePage> codePage = engine::ParseCodePage(fields[3]);
        if (!codePage) {
            io.err << where << "the code page " << fields[3] << " is not 1250, 1251 or 1252\n";
            return kFailure;
        }
        font.codePage = *codePage;
        std::string text;
        if (!Unescape(fields[4], text)) {
            io.err << where << "the text holds a backslash that is neither \\\\ nor \\xHH\n";
            return kFailure;
        }
        const preview::FontMetrics m = measure->Metrics(font);
        io.out << lineNumber << '\t' << measure->LineWidth(font, text) << '\t' << m.height << '\t' << m.ascent << '\t'
               << m.internalLeading << '\t' << measure->FaceUsed(font) << '\n';
    }
    return kSuccess;
}

}  // namespace vsk::cli
