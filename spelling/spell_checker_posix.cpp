// On Linux: nuspell with the Hunspell dictionaries in /usr/share/hunspell
// (and the other folders nuspell searches), libvoikko for Finnish.
#include <libvoikko/voikko.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <nuspell/dictionary.hxx>
#include <nuspell/finder.hxx>

#include "spelling/spell_checker.h"

namespace vsk::spelling {
namespace {

// The dictionary's words as nuspell reads them. Debian's Danish dictionary
// numbers its flags (FLAG num) and holds a few words with an unescaped "/"
// ("A/S"), which nuspell refuses whole; those lines are left out.
std::string ReadableWords(const std::string& aff, std::string dic) {
    std::istringstream affix(aff);
    bool numbered = false;
    for (std::string line; std::getline(affix, line);)
        if (line.rfind("FLAG", 0) == 0 && line.find("num") != std::string::npos) numbered = true;
    if (!numbered) return dic;
    std::string out;
    std::istringstream words(dic);
    for (std::string line; std::getline(words, line);) {
        const std::size_t slash = line.find('/');
        if (slash != std::string::npos && slash > 0 && line[slash - 1] != '\\') {
            const std::size_t end = line.find_first_of(" \t\r", slash);
            const std::string flags = line.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
            if (flags.empty() || flags.find_first_not_of("0123456789,") != std::string::npos) continue;
        }
        out += line + "\n";
    }
    return out;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class NuspellChecker final : public SpellChecker {
public:
    explicit NuspellChecker(const std::filesystem::path& affPath) {
        const std::string aff = ReadFile(affPath);
        std::filesystem::path dicPath = affPath;
        dicPath.replace_extension(".dic");
        std::istringstream affix(aff), words(ReadableWords(aff, ReadFile(dicPath)));
        // nuspell writes its warnings about a dictionary's old-fashioned
        // flags to the standard error stream, where they would bury the
        // check's own words: the dictionary either loads or fails here.
        std::ostringstream warnings;
        std::streambuf* const error = std::cerr.rdbuf(warnings.rdbuf());
        try {
            dictionary_.load_aff_dic(affix, words);
        } catch (...) {
            std::cerr.rdbuf(error);
            throw;
        }
        std::cerr.rdbuf(error);
    }
    bool Knows(std::string_view word) const override { return dictionary_.spell(word); }
    std::vector<std::string> Suggest(std::string_view word) const override {
        std::vector<std::string> out;
        dictionary_.suggest(word, out);
        return out;
    }

private:
    nuspell::Dictionary dictionary_;
};

class VoikkoChecker final : public SpellChecker {
public:
    explicit VoikkoChecker(VoikkoHandle* handle) : handle_(handle) {}
    ~VoikkoChecker() override { voikkoTerminate(handle_); }
    bool Knows(std::string_view word) const override {
        return voikkoSpellCstr(handle_, std::string(word).c_str()) == VOIKKO_SPELL_OK;
    }
    std::vector<std::string> Suggest(std::string_view word) const override {
        std::vector<std::string> out;
        if (char** list = voikkoSuggestCstr(handle_, std::string(word).c_str())) {
            for (char** s = list; *s; ++s) out.emplace_back(*s);
            voikkoFreeCstrArray(list);
        }
        return out;
    }

private:
    VoikkoHandle* handle_;
};

// Debian's package of each language's dictionary, for the message.
std::string PackageOf(std::string_view locale) {
    if (locale == "fi_FI") return "voikko-fi";
    if (locale == "de_DE") return "hunspell-de-de";
    if (locale == "pt_PT") return "hunspell-pt-pt";
    return "hunspell-" + std::string(locale.substr(0, 2));
}

}  // namespace

std::unique_ptr<SpellChecker> OpenSpellChecker(const engine::LanguageName& language, std::string& whyNot) {
    const std::string locale(language.locale);
    if (locale == "fi_FI") {
        const char* error = nullptr;
        if (VoikkoHandle* handle = voikkoInit(&error, "fi", nullptr)) return std::make_unique<VoikkoChecker>(handle);
        whyNot = "no Finnish dictionary for libvoikko (" + std::string(error ? error : "none found") + "; install " +
                 PackageOf(locale) + ")";
        return nullptr;
    }
    std::vector<std::filesystem::path> folders;
    nuspell::append_default_dir_paths(folders);
    const std::filesystem::path aff = nuspell::search_dirs_for_one_dict(folders, locale);
    if (aff.empty()) {
        whyNot = "no " + std::string(language.english) + " dictionary " + locale + " (install " + PackageOf(locale) + ")";
        return nullptr;
    }
    try {
        return std::make_unique<NuspellChecker>(aff);
    } catch (const std::exception& e) {
        whyNot = "the dictionary " + aff.string() + " could not be read: " + e.what();
        return nullptr;
    }
}

}  // namespace vsk::spelling
