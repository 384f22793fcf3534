// Tools for measuring the translation run by hand (scripts/bench_run.sh):
//   vskbench make-tree FOLDER LANGUAGE_FILE [FORMS [SEED [CORPUS_FOLDER]]]
//       an installation tree of FORMS form files and a language file for it;
//   vskbench make-big TEXT_FILE LANGUAGE_FILE [COMPONENTS [SEED]]
//       the text form of one big generated form and a language file that
//       translates every text of it, for timing the single-file commands;
//   vskbench make-flood LANGUAGE_FILE [KEYS]
//       a language file of KEYS keys (40,000 by default) made to share one
//       hash under the key hash with the fixed seed that the reader once had:
//       its load was quadratic in KEYS. The reader's seed is now drawn per
//       process, so the same keys spread;
//   vskbench rewrite FOLDER
//       the least any safe in-place rewrite of every form file does: read it,
//       write the same bytes to a new file beside it, flush that to disk and
//       rename it over the original. The run's yardstick.
//   vskbench make-chain FOLDER DEPTH FORM
//       a chain of DEPTH folders with FORM at its bottom, past the system's
//       path length limit too.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/form_tree.h"
#include "language/ascii_case.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

bool IsFormFile(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".DFM";
}

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ": " + std::strerror(errno));
}

int Rewrite(const std::string& folder) {
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file() || !IsFormFile(e.path())) continue;
        const std::string path = e.path().string();
        std::string data = vsk::platform::ReadWholeFile(path);
        const std::string beside = path + ".new";
        int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        Check(fd >= 0, "creating " + beside);
        for (std::size_t at = 0; at < data.size();) {
            ssize_t n = ::write(fd, data.data() + at, data.size() - at);
            Check(n >= 0, "writing " + beside);
            at += static_cast<std::size_t>(n);
        }
        Check(::fsync(fd) == 0, "flushing " + beside);
        Check(::close(fd) == 0, "closing " + beside);
        Check(::rename(beside.c_str(), path.c_str()) == 0, "renaming " + beside);
        ++files;
    }
    std::cout << "Rewrote " << files << " form files\n";
    return 0;
}

void WriteBytes(const std::string& path, const std::string& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "creating " + path);
    for (std::size_t at = 0; at < data.size();) {
        ssize_t n = ::write(fd, data.data() + at, data.size() - at);
        Check(n >= 0, "writing " + path);
        at += static_cast<std::size_t>(n);
    }
    Check(::close(fd) == 0, "closing " + path);
}

int MakeTree(int argc, char** argv) {
    vsk::cli::FormTreeSpec treeSpec;
    treeSpec.folder = argv[2];
    treeSpec.languageFile = argv[3];
    if (argc > 4) treeSpec.forms = std::stoi(argv[4]);
    if (argc > 5) treeSpec.seed = std::stoull(argv[5]);
    if (argc > 6) treeSpec.corpusFolder = argv[6];
    vsk::cli::FormTreeStats s = vsk::cli::MakeFormTree(treeSpec);
    std::cout << s.forms << " form files (" << s.corpusForms << " from the corpus) in " << s.folders
              << " folders, " << s.bytes << " bytes; " << s.translations << " of " << s.texts
              << " texts translated\n";
    return 0;
}

// The language file lists the form's texts in the form's order, as a
// translator's file made from a template does, with translations a little
// longer than the texts.
int MakeBig(int argc, char** argv) {
    const std::string textPath = argv[2];
    const std::string languagePath = argv[3];
    const int components = argc > 4 ? std::stoi(argv[4]) : 310000;
    const std::uint64_t seed = argc > 5 ? std::stoull(argv[5]) : 1;
    vsk::cli::TextKeys keys;
    const std::string text = vsk::cli::GeneratedFormText(0, components, seed, &keys);
    std::string language;
    language.reserve(keys.size() * 80 + 64);
    language += "[" + (keys.empty() ? std::string("GenForm0") : keys.front().first) + "]\r\n";
    // Every fourth text stays untranslated, so that lookups miss too.
    std::size_t n = 0, lines = 1;
    for (const auto& [section, key] : keys) {
        if (n++ % 4 == 3) continue;
        language += key;
        language += n % 7 == 3 ? "=Trad' " : "=Trad ";
        language += key;
        language += n % 3 == 0 ? " in the language of the country, longer\r\n" : " translated into the language here\r\n";
        ++lines;
    }
    WriteBytes(textPath, text);
    WriteBytes(languagePath, language);
    std::cout << "text form " << text.size() << " bytes, " << keys.size() << " texts; language file "
              << language.size() << " bytes, " << lines << " lines\n";
    return 0;
}

// Keys of 16 bytes: "K" and a number, then a word chosen so that the hash
// after it is one fixed value, which the fixed-seed hash (multiply and
// shift, both invertible) lets one compute. Bytes that would end the key or
// the line, or that letter case folds, are avoided.
int MakeFlood(int argc, char** argv) {
    const std::size_t keys = argc >= 4 ? std::stoul(argv[3]) : 40000;
    auto mix = [](std::uint64_t h, std::uint64_t word) {
        h = (h ^ vsk::engine::UpperAsciiWord(word)) * 0x9FB21C651E98DF25ull;
        return h ^ (h >> 29);
    };
    const std::uint64_t start = 0x243F6A8885A308D3ull ^ (16 * 0x9E3779B97F4A7C15ull);
    const std::uint64_t target = 0x8F8F8F8F8F8F8F8Full;
    std::string out = "[F]\r\n";
    std::size_t made = 0;
    for (std::uint64_t i = 0; made < keys; ++i) {
        char first[9];
        std::snprintf(first, sizeof first, "K%07llu", static_cast<unsigned long long>(i % 10000000));
        const std::uint64_t second = mix(start, vsk::engine::LoadWord(first)) ^ target;
        bool usable = true;
        for (int b = 0; b < 8; ++b) {
            const unsigned char c = static_cast<unsigned char>(second >> (8 * b));
            if (c < 0x21 || c == '=' || (c >= 'a' && c <= 'z') || c == 0x7F) usable = false;
        }
        if (!usable) continue;
        out.append(first, 8);
        for (int b = 0; b < 8; ++b) out += static_cast<char>(second >> (8 * b));
        out += "=x\r\n";
        ++made;
    }
    std::ofstream(argv[2], std::ios::binary) << out;
    std::cout << "language file " << out.size() << " bytes, " << made << " keys of one hash\n";
    return 0;
}

// A chain of DEPTH folders "d" in FOLDER with the form file FORM at its
// bottom, made one level at a time through folder handles: the bottom's
// path may be longer than the system takes.
int MakeChain(const std::string& folder, int depth, const std::string& form) {
    const std::string data = vsk::platform::ReadWholeFile(form);
    Check(::mkdir(folder.c_str(), 0755) == 0, "making " + folder);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Check(fd >= 0, "opening " + folder);
    for (int i = 0; i < depth; ++i) {
        Check(::mkdirat(fd, "d", 0755) == 0, "making a level");
        int below = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Check(below >= 0, "opening a level");
        ::close(fd);
        fd = below;
    }
    int out = ::openat(fd, "F.DFM", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    Check(out >= 0, "creating the form");
    Check(::write(out, data.data(), data.size()) == static_cast<ssize_t>(data.size()), "writing the form");
    ::close(out);
    ::close(fd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "make-tree" && argc >= 4) return MakeTree(argc, argv);
        if (mode == "make-big" && argc >= 4) return MakeBig(argc, argv);
        if (mode == "rewrite" && argc == 3) return Rewrite(argv[2]);
        if (mode == "make-flood" && argc >= 3) return MakeFlood(argc, argv);
        if (mode == "make-chain" && argc == 5) return MakeChain(argv[2], std::stoi(argv[3]), argv[4]);
        std::cerr << "usage: vskbench make-tree FOLDER LANGUAGE_FILE [FORMS [SEED [CORPUS_FOLDER]]]\n"
                     "       vskbench make-big TEXT_FILE LANGUAGE_FILE [COMPONENTS [SEED]]\n"
                     "       vskbench make-flood LANGUAGE_FILE [KEYS]\n"
                     "       vskbench rewrite FOLDER\n"
                     "       vskbench make-chain FOLDER DEPTH FORM\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "vskbench: " << e.what() << "\n";
        return 1;
    }
}
