#pragma once
// Line-by-line reading and writing of text files in the line discipline the
// text form uses: a line ends at CR (an LF right after it belongs to the same
// line end) or at a bare LF, and every line written ends with CR LF.
// Both classes stream through a fixed buffer: memory does not grow with the
// input, only with the longest line.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace vsk::platform {
class InputFile;
class OutputFile;
}  // namespace vsk::platform

namespace vsk::engine {

// Where a LineReader gets its bytes.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes; 0 at the end. Failures raise EInOutError.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // The file name for messages ("" for memory).
    virtual const std::string& Name() const = 0;
};

class InputFileSource final : public ByteSource {
public:
    explicit InputFileSource(platform::InputFile& file) : file_(file) {}
    std::size_t Read(char* buffer, std::size_t size) override;
    const std::string& Name() const override;

private:
    platform::InputFile& file_;
};

class StringSource final : public ByteSource {
public:
    explicit StringSource(std::string_view data, std::string name = {})
        : data_(data), name_(std::move(name)) {}
    std::size_t Read(char* buffer, std::size_t size) override;
    const std::string& Name() const override { return name_; }

private:
    std::string_view data_;
    std::string name_;
};

class LineReader {
public:
    static constexpr std::size_t kDefaultBufferSize = 64 * 1024;

    explicit LineReader(ByteSource& source, std::size_t bufferSize = kDefaultBufferSize);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Readable bytes that follow every line handed out as a view, so that a
    // caller may look at a line several bytes at a time without testing for
    // its end first. What they hold is unspecified.
    static constexpr std::size_t kLinePadding = 16;

    // The next line, without its line end, into `line`. False (and `line`
    // empty) at the end of the input, so that an empty line and the end are
    // never mistaken for each other. A last line without a line end counts.
    bool ReadLine(std::string& line);
    // The same as a view: most lines are handed out where they lie in the
    // reader's buffer, without a copy. The view is valid until the next call
    // and is followed by kLinePadding readable bytes.
    bool ReadLine(std::string_view& line);

    // Number of lines returned so far (the number of the last one).
    int LineNumber() const { return lineNumber_; }
    // The number of the line on which the input ended: the line after the
    // last one when that one had a line end, else the last line itself.
    int EndLineNumber() const { return lastLineTerminated_ ? lineNumber_ + 1 : lineNumber_; }
    const std::string& SourceName() const { return source_.Name(); }

private:
    bool Fill();
    // Puts the line end after the last byte read and zeroes the padding.
    void MarkEnd();
    // The first CR or LF at or after `from`; end_ when the buffer holds none.
    std::size_t FindLineEnd(std::size_t from) const;
    // A line that does not lie whole in the buffer, or the end of the input.
    bool ReadLineAcrossFills(std::string_view& line);
    // Hands out the line at pos_..stop and steps over its line end.
    void TakeLine(std::size_t stop);

    ByteSource& source_;
    // capacity_ bytes of input, then a line end put after the last byte read
    // so that the search for a line end needs no bound, then the padding.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    // A line assembled from more than one fill, followed by the padding.
    std::string spill_;
    bool exhausted_ = false;
    bool skipLf_ = false;
    bool lastLineTerminated_ = true;
    int lineNumber_ = 0;
};

// Where a LineWriter puts its bytes.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(std::string_view data) = 0;  // EInOutError
    virtual const std::string& Name() const = 0;
};

class OutputFileSink final : public ByteSink {
public:
    explicit OutputFileSink(platform::OutputFile& file) : file_(file) {}
    void Write(std::string_view data) override;
    const std::string& Name() const override;

private:
    platform::OutputFile& file_;
};

class StringSink final : public ByteSink {
public:
    explicit StringSink(std::string& target, std::string name = {})
        : target_(target), name_(std::move(name)) {}
    void Write(std::string_view data) override { target_.append(data); }
    const std::string& Name() const override { return name_; }

private:
    std::string& target_;
    std::string name_;
};

class LineWriter {
public:
    static constexpr std::size_t kDefaultBufferSize = 64 * 1024;

    explicit LineWriter(ByteSink& sink, std::size_t bufferSize = kDefaultBufferSize);
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    // Does not flush: what was not flushed is dropped, because a writer
    // abandoned by a failure must not hand on a partial text as if complete.
    ~LineWriter() = default;

    // One whole line followed by CR LF.
    void WriteLine(std::string_view line) {
        Write(line);
        EndLine();
    }
    // A line built from parts: Write() the parts, then EndLine(). Inline:
    // most parts are a few bytes, often of a size known where they are
    // written, and go straight into the buffer.
    void Write(std::string_view part) {
        if (part.size() > capacity_ - used_) return WriteBeyondBuffer(part);
        // An empty part may have no address at all (a default view), and
        // memcpy takes none, not even for no bytes.
        if (part.empty()) return;
        std::memcpy(buffer_.get() + used_, part.data(), part.size());
        used_ += part.size();
    }
    void EndLine() {
        Write("\r\n");
        ++lineCount_;
    }
    // Hands everything buffered to the sink.
    void Flush();

    int LineCount() const { return lineCount_; }
    const std::string& SinkName() const { return sink_.Name(); }

private:
    void WriteBeyondBuffer(std::string_view part);

    ByteSink& sink_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    int lineCount_ = 0;
};

}  // namespace vsk::engine
