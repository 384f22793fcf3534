#include "engine/text_lines.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"

namespace vsk::engine {

std::size_t InputFileSource::Read(char* buffer, std::size_t size) { return file_.Read(buffer, size); }
const std::string& InputFileSource::Name() const { return file_.Path(); }

// The view moves past what was handed out, so a drained source returns 0, which Fill takes as the
// end. The text is not copied and must outlive the source.
std::size_t StringSource::Read(char* buffer, std::size_t size) {
    std::size_t n = std::min(size, data_.size());
    std::memcpy(buffer, data_.data(), n);
    data_.remove_prefix(n);
    return n;
}

void OutputFileSink::Write(std::string_view data) { file_.Write(data); }
const std::string& OutputFileSink::Name() const { return file_.Path(); }

LineReader::LineReader(ByteSource& source, std::size_t bufferSize)
    : source_(source), buffer_(new char[std::max<std::size_t>(bufferSize, 1)]),
      capacity_(std::max<std::size_t>(bufferSize, 1)) {}

bool LineReader::Fill() {
    if (exhausted_) return false;
    pos_ = 0;
    end_ = source_.Read(buffer_.get(), capacity_);
    if (end_ == 0) {
        exhausted_ = true;
        return false;
    }
    const char* b = buffer_.get();
    const void* cr = std::memchr(b, '\r', end_);
    const void* lf = std::memchr(b, '\n', end_);
    nextCr_ = cr ? static_cast<const char*>(cr) - b : end_;
    nextLf_ = lf ? static_cast<const char*>(lf) - b : end_;
    return true;
}

bool LineReader::ReadLine(std::string& line) {
    line.clear();
    bool any = false;
    const char* b = buffer_.get();
    for (;;) {
        if (pos_ == end_ && !Fill()) {
            if (!any) return false;
            ++lineNumber_;
            lastLineTerminated_ = false;
            return true;
        }
        if (skipLf_) {
            skipLf_ = false;
            if (b[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        if (nextCr_ < pos_) {
            const void* cr = std::memchr(b + pos_, '\r', end_ - pos_);
            nextCr_ = cr ? static_cast<const char*>(cr) - b : end_;
        }
        if (nextLf_ < pos_) {
            const void* lf = std::memchr(b + pos_, '\n', end_ - pos_);
            nextLf_ = lf ? static_cast<const char*>(lf) - b : end_;
        }
        std::size_t stop = std::min(nextCr_, nextLf_);
        if (stop > pos_) {
            line.append(b + pos_, stop - pos_);
            any = true;
        }
        if (stop == end_) {
            pos_ = end_;
            continue;
        }
        skipLf_ = b[stop] == '\r';
        pos_ = stop + 1;
        ++lineNumber_;
        lastLineTerminated_ = true;
        return true;
    }
}

LineWriter::LineWriter(ByteSink& sink, std::size_t bufferSize)
    : sink_(sink), buffer_(new char[std::max<std::size_t>(bufferSize, 2)]),
      capacity_(std::max<std::size_t>(bufferSize, 2)) {}

void LineWriter::Write(std::string_view part) {
    if (part.size() > capacity_ - used_) {
        Flush();
        if (part.size() >= capacity_) {
            sink_.Write(part);
            return;
        }
    }
    std::memcpy(buffer_.get() + used_, part.data(), part.size());
    used_ += part.size();
}

void LineWriter::EndLine() {
    Write("\r\n");
    ++lineCount_;
}

void LineWriter::WriteLine(std::string_view line) {
    Write(line);
    EndLine();
}

void LineWriter::Flush() {
    if (used_ == 0) return;
    std::size_t n = used_;
    // Cleared before the write, so that after a sink has thrown, a later Flush does not hand on
    // the same bytes again.
    used_ = 0;
    sink_.Write(std::string_view(buffer_.get(), n));
}

}  // namespace vsk::engine
