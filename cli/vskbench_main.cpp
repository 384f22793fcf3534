// Tools for measuring the translation run by hand (scripts/bench_run.sh):
//   vskbench make-tree FOLDER LANGUAGE_FILE [FORMS [SEED [CORPUS_FOLDER]]]
//       an installation tree of FORMS form files and a language file for it;
//   vskbench rewrite FOLDER
//       the least any safe in-place rewrite of every form file does: read it,
//       write the same bytes to a new file beside it, flush that to disk and
//       rename it over the original. The run's yardstick.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/form_tree.h"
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

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "make-tree" && argc >= 4) return MakeTree(argc, argv);
        if (mode == "rewrite" && argc == 3) return Rewrite(argv[2]);
        std::cerr << "usage: vskbench make-tree FOLDER LANGUAGE_FILE [FORMS [SEED [CORPUS_FOLDER]]]\n"
                     "       vskbench rewrite FOLDER\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "vskbench: " << e.what() << "\n";
        return 1;
    }
}
