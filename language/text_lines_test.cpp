/*
 * Runs the line reader and writer over in-memory strings, over real files and over two system
 * paths that make input or output fail. Most reader and writer tests repeat one text with several
 * buffer sizes, tiny ones included, because the lines and bytes that come out must not depend on
 * where a refill or a hand-over falls. The file tests go through the platform adapters and check
 * the names that the reader, the writer and their errors report.
 */
#include "language/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::engine {
namespace {

// Drains the reader and checks its end state on the way: the failing call leaves the line empty, a
// further call fails again, and the line number equals the count of lines delivered. Every split
// case therefore tests these rules too.
std::vector<std::string> ReadAll(std::string_view text, std::size_t bufferSize) {
    StringSource source(text);
    LineReader reader(source, bufferSize);
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(reader.ReadLine(line)) << "the end stays the end";
    EXPECT_EQ(reader.LineNumber(), static_cast<int>(lines.size()));
    return lines;
}

struct SplitCase {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
};

TEST(LineReader, SplitsAtCrCrLfAndBareLfWhateverTheBufferSize) {
    // Bytes above 0x7F are negative where char is signed, so a comparison with the line end
    // characters must not confuse them. The NUL case gives its length of 2 explicitly, since a
    // plain literal would end at the NUL.
    const std::string high = "\x80\xE5\xFF";
    // CR LF counts as one line end, any other CR or LF as one each. "\r\n\n\r\r\n" thus splits
    // into CR LF, LF, CR, CR LF and gives four empty lines.
    const std::vector<SplitCase> cases = {
        {"empty input has no line", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"bare CR", "a\rb\r", {"a", "b"}},
        {"bare LF", "a\nb\n", {"a", "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF is two line ends", "a\r\r\nb", {"a", "", "b"}},
        {"last line without line end", "a\r\nlast", {"a", "last"}},
        {"one empty line", "\r\n", {""}},
        {"empty lines kept", "\r\n\n\r\r\n", {"", "", "", ""}},
        {"blank lines keep their blanks", "  \r\n\t\r\n", {"  ", "\t"}},
        {"bytes 0x80-0xFF and NUL pass", high + std::string("\0x", 2) + "\r\n", {high + std::string("\0x", 2)}},
        {"long line", std::string(100000, 'x') + "\r\ny", {std::string(100000, 'x'), "y"}},
    };
    // With a buffer of one byte, CR and LF can never lie in it together, so the reader has to
    // remember a CR across a refill. The largest size is still below the 100000 characters of the
    // long line.
    for (std::size_t bufferSize : {1u, 2u, 3u, 5u, 64u, 65536u}) {
        for (const SplitCase& c : cases) {
            EXPECT_EQ(ReadAll(c.input, bufferSize), c.lines) << c.name << ", buffer " << bufferSize;
        }
    }
}

// Lines handed out as views lie in the reader's buffer or, when they cross
// a refill, in a copy; either way the same lines come out, and the padding
// after each one may be read (a sanitizer or valgrind run checks that).
TEST(LineReader, ViewsGiveTheSameLinesAndReadablePadding) {
    // Mixes the three kinds of line end and leaves the last line without one. The 70 y's cannot
    // fit into a buffer of 64 bytes or less, while the 65536 buffer has room for the whole text.
    const std::string text = "object A: TA\r\n  Caption = 'x'\r\n\r\n" + std::string(70, 'y') +
                             "\n  end\rend\r\n" + std::string(40, ' ') + "last";
    const std::vector<std::string> expected = {"object A: TA", "  Caption = 'x'", "", std::string(70, 'y'),
                                               "  end", "end", std::string(40, ' ') + "last"};
    for (std::size_t bufferSize : {1u, 2u, 7u, 16u, 17u, 64u, 65536u}) {
        StringSource source(text);
        LineReader reader(source, bufferSize);
        std::vector<std::string> lines;
        std::string_view line;
        unsigned padding = 0;
        while (reader.ReadLine(line)) {
            // Copies the characters out at once, since a view may point into storage that the next
            // ReadLine reuses.
            lines.emplace_back(line);
            // Reads just past the end of the view, which is allowed only for these kLinePadding
            // bytes. Their values are not checked; the sum merely gives the reads a use.
            for (std::size_t i = 0; i < LineReader::kLinePadding; ++i)
                padding += static_cast<unsigned char>(line.data()[line.size() + i]);
        }
        EXPECT_TRUE(line.empty());
        EXPECT_EQ(lines, expected) << "buffer " << bufferSize;
        EXPECT_EQ(reader.LineNumber(), 7);
        EXPECT_EQ(reader.EndLineNumber(), 7);
        (void)padding;
    }
}

TEST(LineReader, TellsWhereTheInputEnded) {
    struct Case {
        std::string input;
        int endLine;
    } cases[] = {{"", 1}, {"a", 1}, {"a\r\n", 2}, {"a\r\nb", 2}, {"a\r\nb\r\n", 3}};
    for (const Case& c : cases) {
        StringSource source(c.input);
        LineReader reader(source, 2);
        std::string line;
        while (reader.ReadLine(line)) {
        }
        EXPECT_EQ(reader.EndLineNumber(), c.endLine) << c.input;
    }
}

TEST(LineReader, ASourceOfNoStorageAtAllHasNoLine) {
    // A default view has no bytes and no address either.
    StringSource source{std::string_view()};
    LineReader reader(source);
    // Starts non-empty so that the check below shows the failing call cleared it.
    std::string_view line = "x";
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(reader.EndLineNumber(), 1);
}

// Five lines are counted: the two WriteLine calls, the one assembled from two Write parts and
// closed by EndLine, the 1000 z's and the final empty one. Write alone adds no line.
TEST(LineWriter, EndsEveryLineWithCrLfAndKeepsBytes) {
    for (std::size_t bufferSize : {2u, 3u, 16u, 65536u}) {
        std::string out;
        StringSink sink(out);
        LineWriter writer(sink, bufferSize);
        writer.WriteLine("object A: TA");
        writer.WriteLine("");
        writer.Write("  Caption = ");
        writer.Write("'\xE6\xF8\xE5'");
        writer.EndLine();
        writer.WriteLine(std::string(1000, 'z'));
        // Empty parts, a default view (no address) among them, add nothing.
        writer.Write(std::string_view());
        writer.Write("");
        writer.WriteLine(std::string_view());
        writer.Flush();
        EXPECT_EQ(out, "object A: TA\r\n\r\n  Caption = '\xE6\xF8\xE5'\r\n" + std::string(1000, 'z') + "\r\n\r\n")
            << "buffer " << bufferSize;
        EXPECT_EQ(writer.LineCount(), 5);
    }
}

// The string outlives the inner block, so the check runs after the writer is destroyed and would
// catch a destructor that flushes.
TEST(LineWriter, HandsOnNothingThatWasNotFlushed) {
    std::string out;
    {
        StringSink sink(out);
        LineWriter writer(sink);
        writer.WriteLine("half a text");
    }
    EXPECT_EQ(out, "");
}

TEST(LineReaderAndWriter, CopyFilesThroughThePlatformAdapters) {
    std::string in = std::string(VSK_BINARY_DIR) + "/text_lines_test_in.txt";
    std::string outPath = std::string(VSK_BINARY_DIR) + "/text_lines_test_out.txt";
    {
        platform::OutputFile f(in);
        f.Write("one\ntwo\r\n\r\nthree");
        f.Close();
    }
    {
        platform::InputFile input(in);
        InputFileSource source(input);
        LineReader reader(source, 4);
        platform::OutputFile output(outPath);
        OutputFileSink sink(output);
        LineWriter writer(sink, 4);
        std::string line;
        while (reader.ReadLine(line)) writer.WriteLine(line);
        // The writer must be flushed while the output is still open; closing first would leave its
        // buffered tail with nowhere to go.
        writer.Flush();
        output.Close();
        EXPECT_EQ(reader.SourceName(), in);
        EXPECT_EQ(writer.SinkName(), outPath);
    }
    // Bare LF becomes CR LF, and the last line gains a line end that the input did not have.
    EXPECT_EQ(platform::ReadWholeFile(outPath), "one\r\ntwo\r\n\r\nthree\r\n");
    platform::DeleteFileIfExists(in);
    platform::DeleteFileIfExists(outPath);
}

TEST(LineReaderAndWriter, FailuresNameTheFile) {
    // /proc/self/mem reads fail at offset 0 and /dev/full refuses every write:
    // real failures of the operating system, not simulated ones.
    if (!platform::FileExists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem on this system";
    // Opening has to succeed here; it stands outside the try block, so only the read may raise the
    // expected error.
    platform::InputFile input("/proc/self/mem");
    InputFileSource source(input);
    LineReader reader(source);
    std::string line;
    try {
        reader.ReadLine(line);
        FAIL() << "reading /proc/self/mem at offset 0 should fail";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.file, "/proc/self/mem");
        EXPECT_NE(std::string(e.what()).find("/proc/self/mem"), std::string::npos);
    }

    platform::OutputFile full("/dev/full");
    OutputFileSink sink(full);
    LineWriter writer(sink);
    // One short line stays in the default buffer, so the failure is expected from Flush and not
    // from this call, which no try block covers.
    writer.WriteLine("x");
    try {
        writer.Flush();
        FAIL() << "writing to /dev/full should fail";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.file, "/dev/full");
    }
}

}  // namespace
}  // namespace vsk::engine
