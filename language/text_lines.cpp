/*
 * Splits the bytes of a source into lines, and gathers written parts into blocks for a sink. The
 * reader searches its buffer up to a line end planted behind the data; a line lying whole there is
 * handed out in place, and one cut by a fill is joined in spill_. A CR sets skipLf_, so that its
 * LF is dropped even when it only arrives with the next fill. The writer's caller must call Flush
 * after the last line.
 */
#include "language/text_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/files.h"

namespace vsk::engine {

std::size_t InputFileSource::Read(char* buffer, std::size_t size) { return file_.Read(buffer, size); }
const std::string& InputFileSource::Name() const { return file_.Path(); }

std::size_t StringSource::Read(char* buffer, std::size_t size) {
    std::size_t n = std::min(size, data_.size());
    if (n == 0) return 0;  // the data may have no address (a default view), which memcpy never takes
    std::memcpy(buffer, data_.data(), n);
    // The view itself is the read position, so the bytes must outlive this source.
    data_.remove_prefix(n);
    return n;
}

void OutputFileSink::Write(std::string_view data) { file_.Write(data); }
const std::string& OutputFileSink::Name() const { return file_.Path(); }

LineReader::LineReader(ByteSource& source, std::size_t bufferSize)
    : source_(source), capacity_(std::max<std::size_t>(bufferSize, 1)) {
    buffer_.reset(new char[capacity_ + 1 + kLinePadding]);
    MarkEnd();
}

void LineReader::MarkEnd() {
    // The padding is zeroed, so that no byte a caller may look at past a
    // line is undefined; nothing beyond it is ever read.
    buffer_[end_] = '\n';
    std::memset(buffer_.get() + end_ + 1, 0, kLinePadding);
}

// Overwrites the buffer, so it may run only once pos_ has reached end_. After a read of 0 bytes
// the source is not asked again.
bool LineReader::Fill() {
    if (exhausted_) return false;
    pos_ = 0;
    end_ = source_.Read(buffer_.get(), capacity_);
    MarkEnd();
    if (end_ == 0) {
        exhausted_ = true;
        return false;
    }
    return true;
}

std::size_t LineReader::FindLineEnd(std::size_t from) const {
    // The line end put after the last byte read stops every search, and the
    // padding behind it makes every 16-byte load below a safe one.
    const char* b = buffer_.get();
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (std::size_t i = from;; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        // The lowest set bit is the earliest byte: with i = 16 and mask 0b1000 the line end is at
        // 19.
        if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
#else
    std::size_t i = from;
    while (b[i] != '\r' && b[i] != '\n') ++i;
    return i;
#endif
}

void LineReader::TakeLine(std::size_t stop) {
    skipLf_ = buffer_[stop] == '\r';
    pos_ = stop + 1;
    ++lineNumber_;
    lastLineTerminated_ = true;
}

bool LineReader::ReadLine(std::string_view& line) {
    if (pos_ < end_) {
        const char* b = buffer_.get();
        if (skipLf_ && b[pos_] == '\n') ++pos_;
        skipLf_ = false;
        const std::size_t stop = FindLineEnd(pos_);
        // A stop at end_ is the planted line end, not input, so the line may go on in the next
        // fill.
        if (stop < end_) {
            line = std::string_view(b + pos_, stop - pos_);
            TakeLine(stop);
            return true;
        }
    }
    return ReadLineAcrossFills(line);
}

bool LineReader::ReadLineAcrossFills(std::string_view& line) {
    spill_.clear();
    bool any = false;
    for (;;) {
        if (pos_ == end_ && !Fill()) {
            if (!any) {
                line = {};
                return false;
            }
            ++lineNumber_;
            lastLineTerminated_ = false;
            break;
        }
        const char* b = buffer_.get();
        if (skipLf_) {
            skipLf_ = false;
            if (b[pos_] == '\n') {
                ++pos_;
                // The LF may have been the last byte held, so the test for a new fill must come
                // first. With fills "ab\r" and "\ncd", the second call drops the LF and returns
                // "cd".
                continue;
            }
        }
        const std::size_t stop = FindLineEnd(pos_);
        if (stop == end_) {
            spill_.append(b + pos_, end_ - pos_);
            any = true;
            pos_ = end_;
            continue;
        }
        if (!any) {
            line = std::string_view(b + pos_, stop - pos_);
            TakeLine(stop);
            return true;
        }
        spill_.append(b + pos_, stop - pos_);
        TakeLine(stop);
        break;
    }
    // The size is taken before the padding is added, and the address after it, because append may
    // move the text.
    const std::size_t size = spill_.size();
    spill_.append(kLinePadding, '\0');
    line = std::string_view(spill_.data(), size);
    return true;
}

bool LineReader::ReadLine(std::string& line) {
    std::string_view view;
    if (!ReadLine(view)) {
        line.clear();
        return false;
    }
    line.assign(view);
    return true;
}

LineWriter::LineWriter(ByteSink& sink, std::size_t bufferSize)
    : sink_(sink), buffer_(new char[std::max<std::size_t>(bufferSize, 2)]),
      capacity_(std::max<std::size_t>(bufferSize, 2)) {}

void LineWriter::WriteBeyondBuffer(std::string_view part) {
    // Earlier bytes must reach the sink first to keep the order. With capacity 8, 5 bytes used and
    // a part of 4, the 5 go out and the 4 are buffered.
    Flush();
    if (part.size() >= capacity_) {
        sink_.Write(part);
        return;
    }
    std::memcpy(buffer_.get() + used_, part.data(), part.size());
    used_ += part.size();
}

void LineWriter::Flush() {
    if (used_ == 0) return;
    std::size_t n = used_;
    // Cleared before the write, so that bytes whose write throws are not sent again by a later
    // Flush.
    used_ = 0;
    sink_.Write(std::string_view(buffer_.get(), n));
}

}  // namespace vsk::engine
