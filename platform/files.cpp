#include "platform/files.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/file_errors.h"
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

std::string ReadWholeFile(const std::string& path, std::uint64_t largest,
                          const std::function<std::string(std::uint64_t size)>& why) {
    InputFile in(path);
    const std::uint64_t size = in.SizeNow();
    if (size > largest) throw RefusedOpen(path, why(size));
    in.EndAt(size, [&](std::uint64_t now) { throw RefusedOpen(path, why(now > largest ? now : 0)); });
    std::string data;
    ReserveLarge(data, static_cast<std::size_t>(size));
    std::unique_ptr<char[]> buffer(new char[kPiece]);
    while (std::size_t n = in.Read(buffer.get(), kPiece)) data.append(buffer.get(), n);
    in.Close();
    return data;
}

std::string LargerThanAnyForm() {
    return "larger than " + std::to_string(kLargestFormFile >> 20) + " MB, which no form file is";
}

void EndAtSizeAsOpened(InputFile& form, std::uint64_t size) {
    form.EndAt(size, [path = form.Path()](std::uint64_t now) {
        if (now > kLargestFormFile) throw RefusedOpen(path, LargerThanAnyForm());
        throw FileChangedError(path);
    });
}

void InputFile::EndAt(std::uint64_t size, std::function<void(std::uint64_t sizeNow)> grew) {
    end_ = size;
    grew_ = std::move(grew);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    if (size == 0) return 0;
    if (done_ < end_) {
        std::size_t n = ReadSome(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, end_ - done_)));
        done_ += n;
        return n;
    }
    // Where the file ended at the open: one byte more tells whether it grew.
    char probe;
    if (ReadSome(&probe, 1) == 0) return 0;
    const std::uint64_t now = SizeNow();
    if (grew_) grew_(now);
    throw RefusedOpen(path_, "it grew while it was read");
}

}  // namespace vsk::platform
