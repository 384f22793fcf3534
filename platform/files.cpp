#include "platform/files.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/large_buffer.h"

namespace vsk::platform {
namespace {
constexpr std::size_t kPiece = 256 * 1024;
}  // namespace

// The same on every system: only InputFile differs.
std::string ReadWholeFile(const std::string& path) {
    InputFile in(path);
    // Reserved at the file's size, so that a big file is not copied over
    // and over as the string grows; the size is a hint only, the file is
    // read to its end however long it turns out. Read in pieces that stay
    // in the cache on their way into the string.
    std::error_code ec;
    const std::uintmax_t hint = std::filesystem::file_size(path, ec);
    std::string data;
    if (!ec && hint < std::uintmax_t{1} << 40) ReserveLarge(data, static_cast<std::size_t>(hint));
    std::unique_ptr<char[]> buffer(new char[kPiece]);
    for (;;) {
        std::size_t n = in.Read(buffer.get(), kPiece);
        if (n == 0) break;
        data.append(buffer.get(), n);
    }
    in.Close();
    return data;
}

}  // namespace vsk::platform
