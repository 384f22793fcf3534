#pragma once
// The fonts the pictures are drawn in: each font file that measured a text
// is copied beside the pages once and named by @font-face, so that the
// browser draws with the very outlines the widths came from. A bitmap-only
// font (Wine's MS Sans Serif), which browsers do not draw, is drawn by a
// stand-in, and the pages say so.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "preview/text_measure.h"

namespace vsk::platform {
class FileSystem;
}

namespace vsk::preview {

class PageFonts {
public:
    // Font files go to `folder` (created when the first is copied), each
    // written anew through `files`, never through a link; the pages refer
    // to them as `urlPrefix` + file name. Without `files` nothing is copied
    // (a page drawn on its own): the fonts are named by their families.
    PageFonts(TextMeasure& measure, std::filesystem::path folder, std::string urlPrefix,
              platform::FileSystem* files = nullptr);

    // The CSS declarations that draw `font`: family, size, weight, style,
    // decoration.
    std::string Css(const FontSpec& font);
    // @font-face rules for every file used so far.
    std::string FontFaces() const;
    // One line per font the forms name: what measured it and what draws it
    // ("MS Sans Serif -> sserife.fon [bitmap]; drawn by Tahoma (tahoma.ttf)").
    const std::set<std::string>& Report() const { return report_; }
    // The font that draws `font` where it is not the one that measured it
    // (Tahoma for MS Sans Serif); nothing where the browser draws the very
    // font the widths came from.
    std::optional<FontSpec> StandIn(const FontSpec& font);
    // The lines of Report() for the fonts asked for since the last call.
    std::set<std::string> TakeUsed() { return std::exchange(used_, {}); }

private:
    std::string FamilyOf(const FaceInfo& face);

    TextMeasure& measure_;
    std::filesystem::path folder_;
    std::string urlPrefix_;
    platform::FileSystem* files_;
    std::map<std::filesystem::path, std::string> families_;  // font file -> CSS family
    struct Known {
        std::string css, line;  // declarations, report line
        std::optional<FontSpec> standIn;
    };
    std::map<std::string, Known> cssOf_;  // by font
    std::set<std::string> report_, used_;
};

}  // namespace vsk::preview
