#include "platform/files.h"

namespace vsk::platform {

// The same on every system: only InputFile differs.
std::string ReadWholeFile(const std::string& path) {
    InputFile in(path);
    std::string data;
    char buffer[1 << 16];
    for (;;) {
        std::size_t n = in.Read(buffer, sizeof buffer);
        if (n == 0) break;
        data.append(buffer, n);
    }
    in.Close();
    return data;
}

}  // namespace vsk::platform
