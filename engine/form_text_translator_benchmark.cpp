// The form text translation against a plain line-by-line copy through the
// same LineReader and LineWriter, on a generated form text of more than 50 MB
// and a language file of 100,000 keys. Both read the text from a file and
// write to /dev/null, so the figures compare the scan itself; max_rss_mb
// shows that memory does not follow the size of the text. The ratios are
// taken from copy and translation passes made in turns.
//
//   build/engine/engine_benchmarks --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/form_text_translator.h"
#include "language/language_file.h"
#include "engine/lookup.h"
#include "language/text_lines.h"
#include "platform/files.h"

namespace vsk::engine {
namespace {

constexpr std::size_t kMinTextBytes = 50u * 1024 * 1024;
constexpr int kLanguageKeys = 100000;

std::string Num(long i) { return std::to_string(i); }

// One block of components, about 1 KB, shaped as the converter writes them.
void AppendComponent(std::string& t, long i) {
    const std::string n = Num(i);
    t += "  object Panel" + n + ": TPanel\r\n";
    t += "    Left = " + Num(i % 700) + "\r\n    Top = " + Num(i % 500) + "\r\n";
    t += "    Width = 185\r\n    Height = 41\r\n    BevelOuter = bvNone\r\n";
    t += "    Caption = 'Panel caption number " + n + "'\r\n";
    t += "    Hint = 'What panel " + n + " is for'#13#10'second line'\r\n";
    t += "    Font.Charset = DEFAULT_CHARSET\r\n    Font.Color = clWindowText\r\n";
    t += "    Font.Height = -11\r\n    Font.Name = 'MS Sans Serif'\r\n    Font.Style = []\r\n";
    t += "    ParentFont = False\r\n    TabOrder = " + Num(i % 40) + "\r\n";
    t += "    object Label" + n + ": TLabel\r\n      Left = 8\r\n      Top = 12\r\n";
    t += "      Caption = 'Customer name " + n + ":'\r\n    end\r\n";
    if (i % 2 == 0) {
        t += "    object ListBox" + n + ": TListBox\r\n      Left = 8\r\n      Top = 30\r\n";
        t += "      ItemHeight = 13\r\n      Items.Strings = (\r\n";
        t += "        'Private'\r\n        'Business'\r\n        \r\n";
        t += "          'Public institution, municipality or any other body that buys on ' +\r\n";
        t += "          'behalf of the public')\r\n      TabOrder = 0\r\n    end\r\n";
    }
    if (i % 4 == 1) {
        t += "    object ListView" + n + ": TListView\r\n      Columns = <\r\n";
        t += "        item\r\n          Caption = 'Name'\r\n          Width = 120\r\n        end\r\n";
        t += "        item\r\n          Caption = 'Size'\r\n          Width = 60\r\n        end>\r\n";
        t += "      TabOrder = 1\r\n      ViewStyle = vsReport\r\n    end\r\n";
    }
    if (i % 8 == 3) {
        t += "    object Image" + n + ": TImage\r\n      Picture.Data = {\r\n";
        for (int k = 0; k < 4; ++k)
            t += "        07544269746D617076010000424D760100000000000076000000280000002000\r\n";
        t += "        0000}\r\n    end\r\n";
    }
    t += "  end\r\n";
}

struct Fixture {
    std::string textPath;
    std::size_t textBytes = 0;
    std::size_t formKeys = 0;  // lookups one translation of the text makes
    LanguageFile language;
};

// Records every key the scanner asks for, in the order of the form: what a
// language file made from this form would hold.
class KeyRecorder final : public TextLookup {
public:
    std::vector<std::string> keys;
    std::string_view LookupTranslation(const std::string&, const std::string& key, std::string_view) override {
        keys.push_back(key);
        return kNoTranslation;
    }
};

std::vector<std::string> KeysAskedFor(const std::string& textPath) {
    platform::InputFile in(textPath);
    InputFileSource source(in);
    LineReader reader(source);
    KeyRecorder recorder;
    std::string formName;
    // The output is dropped as it goes: only the keys matter here.
    struct Dropping final : ByteSink {
        void Write(std::string_view) override {}
        const std::string& Name() const override { return name; }
        std::string name;
    } drop;
    LineWriter dropping(drop);
    TranslateFormText(reader, dropping, recorder, formName);
    return std::move(recorder.keys);
}

// The translation of a key; some hold an apostrophe, as real texts do.
std::string TranslationOf(const std::string& key, std::size_t index) {
    if (index % 3 == 0) return "Hvad " + key + " er til, og hvorfor det's der";
    if (index % 3 == 1) return "Oversat tekst til " + key;
    return "Kort";
}

// 100,000 keys in the form's order. When the form asks for more, they are
// spread evenly over it: most texts are found, the rest stay untranslated as
// with a language file not quite up to date. When it asks for fewer, every
// one is there, with keys of components the form no longer has between them.
LanguageFile LanguageFor(const std::vector<std::string>& formKeys) {
    std::string ini = "[BenchForm]\r\n";
    if (formKeys.size() >= static_cast<std::size_t>(kLanguageKeys)) {
        for (std::size_t k = 0; k < static_cast<std::size_t>(kLanguageKeys); ++k) {
            std::size_t index = k * formKeys.size() / kLanguageKeys;
            ini += formKeys[index] + "=" + TranslationOf(formKeys[index], index) + "\r\n";
        }
    } else {
        const std::size_t stale = kLanguageKeys - formKeys.size();
        std::size_t written = 0;
        for (std::size_t k = 0; k < formKeys.size(); ++k) {
            ini += formKeys[k] + "=" + TranslationOf(formKeys[k], k) + "\r\n";
            for (; written < (k + 1) * stale / formKeys.size(); ++written)
                ini += "Removed" + Num(static_cast<long>(written)) + ".Caption=" + TranslationOf("x", written) + "\r\n";
        }
    }
    return LanguageFile::Parse(ini);
}

void FinishFixture(Fixture& f) {
    const std::vector<std::string> keys = KeysAskedFor(f.textPath);
    f.formKeys = keys.size();
    f.language = LanguageFor(keys);
}

// Writes the text of the fixture to a file of `name` in the temporary
// folder: `head`, then what `appendPart(chunk, n)` adds for n = 0, 1, ...
// until the text passes 50 MB, then the root's "end". Written a megabyte at
// a time, so the fixture never holds the whole text.
template <typename AppendPart>
void WriteText(Fixture& f, const char* name, std::string head, AppendPart appendPart) {
    f.textPath = (std::filesystem::temp_directory_path() / name).string();
    platform::OutputFile out(f.textPath);
    std::string chunk = std::move(head);
    for (long n = 0; f.textBytes + chunk.size() < kMinTextBytes; ++n) {
        appendPart(chunk, n);
        if (chunk.size() > (1 << 20)) {
            out.Write(chunk);
            f.textBytes += chunk.size();
            chunk.clear();
        }
    }
    chunk += "end\r\n";
    out.Write(chunk);
    f.textBytes += chunk.size();
    out.Close();
    FinishFixture(f);
}

// The generated text: dense, with a Caption or Hint on one line in nine and a
// string list in every other component.
Fixture& Generated() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        WriteText(*f, "vsk_form_text_benchmark.txt",
                  "object BenchForm: TBenchForm\r\n  Left = 0\r\n  Top = 0\r\n  Caption = 'Benchmark'\r\n",
                  AppendComponent);
        return f;
    }();
    return *fixture;
}

// The real forms of the corpus, each a component of one root, repeated until
// the text passes 50 MB; every copy's components are renamed apart, so each
// copy asks for keys of its own. Empty when the corpus is not beside the
// repository.
Fixture& RealForms() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        const std::filesystem::path folder = std::filesystem::path(VSK_SHARED_DIR) / "corpus" / "text";
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        if (files.empty()) return f;
        // One copy of all forms, with "@" where each copy's suffix goes.
        std::string copy;
        for (const auto& file : files) {
            std::string text = platform::ReadWholeFile(file.string());
            StringSource source(text);
            LineReader reader(source);
            std::string_view line;
            while (reader.ReadLine(line)) {
                std::string_view trimmed = TrimBlanks(line);
                copy += "  ";
                std::size_t colon = trimmed.find(':');
                bool header = colon != std::string_view::npos &&
                              (StartsWithUpper(trimmed, "OBJECT ") || StartsWithUpper(trimmed, "INHERITED ") ||
                               StartsWithUpper(trimmed, "INLINE "));
                if (header) {
                    std::size_t at = line.find(':');
                    copy.append(line.substr(0, at));
                    copy += "_@";
                    copy.append(line.substr(at));
                } else {
                    copy.append(line);
                }
                copy += "\r\n";
            }
        }
        WriteText(*f, "vsk_form_text_benchmark_real.txt", "object BenchForm: TBenchForm\r\n",
                  [&copy](std::string& chunk, long n) {
                      const std::string suffix = Num(n);
                      std::size_t from = 0;
                      for (std::size_t at; (at = copy.find('@', from)) != std::string::npos; from = at + 1) {
                          chunk.append(copy, from, at - from);
                          chunk += suffix;
                      }
                      chunk.append(copy, from, std::string::npos);
                  });
        return f;
    }();
    return *fixture;
}

double MaxRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Real and processor seconds spent in some passes.
struct PassTime {
    double real = 0;
    double cpu = 0;
};

template <typename Pass>
void Timed(PassTime& total, Pass&& pass) {
    const auto realStart = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    pass();
    total.cpu += CpuSeconds() - cpuStart;
    total.real += std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
}

// The plain copy: every line read and written again through the same
// reader and writer the translation uses.
[[gnu::noinline]] void CopyPass(const Fixture& f) {
    platform::InputFile in(f.textPath);
    InputFileSource source(in);
    LineReader reader(source);
    platform::OutputFile out("/dev/null");
    OutputFileSink sink(out);
    LineWriter writer(sink);
    std::string_view line;
    while (reader.ReadLine(line)) writer.WriteLine(line);
    writer.Flush();
}

[[gnu::noinline]] void TranslatePass(const Fixture& f, TextLookup& lookup) {
    platform::InputFile in(f.textPath);
    InputFileSource source(in);
    LineReader reader(source);
    platform::OutputFile out("/dev/null");
    OutputFileSink sink(out);
    LineWriter writer(sink);
    std::string formName;
    TranslateFormText(reader, writer, lookup, formName);
    benchmark::DoNotOptimize(formName);
}

void BM_LineCopy(benchmark::State& state) {
    Fixture& f = Generated();
    for (auto _ : state) CopyPass(f);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.textBytes));
    state.counters["text_mb"] = f.textBytes / 1048576.0;
    state.counters["max_rss_mb"] = MaxRssMb();
}

// Every iteration makes a copy pass (not counted in the reported time) and
// a translation pass; the ratios compare the two sums, so that a machine
// whose speed drifts during the run weighs on both alike.
void RunTranslationAgainstCopy(benchmark::State& state, const Fixture& f, const LanguageFile& language) {
    if (f.textPath.empty()) {
        state.SkipWithError("no corpus of real forms beside the repository");
        return;
    }
    LanguageFileLookup lookup(language);
    PassTime copy, translation;
    for (auto _ : state) {
        state.PauseTiming();
        Timed(copy, [&] { CopyPass(f); });
        state.ResumeTiming();
        Timed(translation, [&] { TranslatePass(f, lookup); });
    }
    state.counters["ratio_to_copy_real"] = translation.real / copy.real;
    state.counters["ratio_to_copy_cpu"] = translation.cpu / copy.cpu;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.textBytes));
    state.counters["text_mb"] = f.textBytes / 1048576.0;
    state.counters["max_rss_mb"] = MaxRssMb();
}

void BM_TranslateFormText(benchmark::State& state) {
    Fixture& f = Generated();
    RunTranslationAgainstCopy(state, f, f.language);
    state.counters["language_keys"] = static_cast<double>(kLanguageKeys);
    state.counters["form_keys"] = static_cast<double>(f.formKeys);
}

// The scan alone, with a language file that has none of the form's keys.
void BM_TranslateFormTextNothingFound(benchmark::State& state) {
    static const LanguageFile empty = LanguageFile::Parse("[Other]\r\nX=1\r\n");
    RunTranslationAgainstCopy(state, Generated(), empty);
}

// Real forms: about one line in twenty is a Caption or Hint.
void BM_TranslateRealForms(benchmark::State& state) {
    Fixture& f = RealForms();
    RunTranslationAgainstCopy(state, f, f.language);
    state.counters["language_keys"] = static_cast<double>(kLanguageKeys);
    state.counters["form_keys"] = static_cast<double>(f.formKeys);
}

BENCHMARK(BM_LineCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TranslateFormText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TranslateFormTextNothingFound)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TranslateRealForms)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vsk::engine
