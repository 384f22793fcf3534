#include "engine/text_form_value.h"

namespace vsk::engine {

std::optional<std::string> DecodeTextValue(std::string_view v) {
    std::string out;
    std::size_t i = 0;
    if (v.empty()) return std::nullopt;
    while (i < v.size()) {
        if (v[i] == '\'') {
            ++i;
            for (;;) {
                if (i >= v.size()) return std::nullopt;  // an open run
                if (v[i] == '\'') {
                    if (i + 1 < v.size() && v[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += v[i++];
            }
        } else if (v[i] == '#') {
            ++i;
            std::size_t start = i;
            long code = 0;
            while (i < v.size() && v[i] >= '0' && v[i] <= '9' && i - start < 6) code = code * 10 + (v[i++] - '0');
            if (i == start || code > 255) return std::nullopt;
            out += static_cast<char>(code);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace vsk::engine
