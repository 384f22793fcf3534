#pragma once
// Runs vsktrans in-process for tests: exit status and both streams.
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace vsk::cli {

struct Result {
    int status;
    std::string out, err;
};

inline Result Vsktrans(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = Main(args, {out, err});
    return {status, out.str(), err.str()};
}

// The lines of a text, each without its CR LF or LF.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
        lines.push_back(text.substr(begin, end - begin - (end > begin && text[end - 1] == '\r')));
    if (begin < text.size()) lines.push_back(text.substr(begin));
    return lines;
}

// `text` with the first `from` made `to`; a test's own text that lacks
// `from` is a fault of the test.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("not in the text: " + from);
    return text.replace(at, from.size(), to);
}

}  // namespace vsk::cli
