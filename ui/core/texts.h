#pragma once
// The texts the windows show and the language table. Both faces of the
// windows (Qt, Windows) take them from here.
#include <array>
#include <string>
#include <vector>

namespace vsk::ui {

// What the desktop groups the utility under and the caption of the exception
// report. Window titles do not carry it.
inline constexpr const char* kApplicationTitle = "Vesko Translator";

// The ten languages, in the order of the radio group; the file lies in the
// utility's own folder.
struct Language {
    const char* name;
    const char* file;
};
inline constexpr std::array<Language, 10> kLanguages = {{
    {"Danish", "VSKLANG.DK"},      {"Dutch", "VSKLANG.NED"},    {"Finnish", "VSKLANG.FIN"},
    {"French", "VSKLANG.FR"},      {"German", "VSKLANG.GER"},   {"Hungarian", "VSKLANG.HUN"},
    {"Italian", "VSKLANG.ITA"},    {"Portuguese", "VSKLANG.POR"}, {"Russian", "VSKLANG.RUS"},
    {"Spanish", "VSKLANG.SPA"},
}};

// Where users write to and where the translation tool is offered.
inline constexpr const char* kSupportEmail = "support@vesko.example";
inline constexpr const char* kWebAddress = "www.vesko.example";

// The memos' lines, in order.
std::vector<std::string> Memo1Lines();
std::vector<std::string> Memo2Lines();

inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kInformationCaption = "Information";
inline constexpr const char* kFinishedText = "The translation is finished!";
inline constexpr const char* kLanguageFileNotFoundText = "Language file not found!";

// "File <path> not found!", joined without further blanks.
std::string FileNotFoundText(const std::string& path);

}  // namespace vsk::ui
