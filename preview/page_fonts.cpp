#include "preview/page_fonts.h"

#include <system_error>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "preview/html_text.h"

namespace vsk::preview {

namespace {

std::string FontKey(const FontSpec& font) {
    return font.name + "\x01" + std::to_string(font.height) + (font.bold ? "b" : "") + (font.italic ? "i" : "") +
           (font.underline ? "u" : "") + (font.strikeOut ? "s" : "") + std::to_string(static_cast<int>(font.codePage));
}

}  // namespace

PageFonts::PageFonts(TextMeasure& measure, std::filesystem::path folder, std::string urlPrefix,
                     platform::FileSystem* files)
    : measure_(measure), folder_(std::move(folder)), urlPrefix_(std::move(urlPrefix)),
      files_(files) {}

std::string PageFonts::FamilyOf(const FaceInfo& face) {
    if (face.file.empty() || face.bitmap) return {};
    if (!files_) return face.family;
    auto it = families_.find(face.file);
    if (it != families_.end()) return it->second;
    // A font file that cannot be read leaves the browser its own choice of
    // the family's name; one that cannot be written into the site fails it
    // as a page would.
    std::string content;
    bool copied = false;
    try {
        // The system's font (or the one the measure was given), read as named.
        content = platform::ReadWholeFile(face.file.string());
        copied = true;
    } catch (const Exception&) {
    }
    if (copied) {
        files_->MakeFolder(folder_.string());
        auto copy = files_->BeginNewFile((folder_ / face.file.filename()).string());
        copy->Write(content);
        copy->Commit();
    }
    std::string family = copied ? "vsk-" + std::to_string(families_.size() + 1) : face.family;
    families_.emplace(face.file, family);
    return family;
}

std::string PageFonts::Css(const FontSpec& font) {
    const std::string key = FontKey(font);
    if (auto it = cssOf_.find(key); it != cssOf_.end()) {
        // TakeUsed may have emptied the set since this font was first met, so a stored font has to
        // be entered again.
        used_.insert(it->second.line);
        return it->second.css;
    }
    FaceInfo face = measure_.Face(font);
    std::string measuredBy = measure_.FaceUsed(font);
    std::string family = FamilyOf(face);
    bool synthesizeBold = face.simulatedBold, synthesizeItalic = face.simulatedItalic;
    std::optional<FontSpec> drawnBy;
    if (family.empty()) {
        // Browsers draw no bitmap font: Tahoma, MS Sans Serif's own
        // successor, stands in for it, else the measured family by name.
        FontSpec standIn = font;
        standIn.name = "Tahoma";
        FaceInfo other = measure_.Face(standIn);
        family = FamilyOf(other);
        if (!family.empty()) {
            synthesizeBold = other.simulatedBold;
            synthesizeItalic = other.simulatedItalic;
            measuredBy += "; drawn by " + other.family + " (" + other.file.filename().string() + ")";
            drawnBy = standIn;
        } else {
            family = face.family;
            measuredBy += "; drawn by the browser's " + face.family;
        }
    }
    report_.insert(measuredBy);
    used_.insert(measuredBy);
    // CSS sizes are em heights. A height of -11 gives 11px; a cell height of 16 with an internal
    // leading of 3 gives 13px.
    int size = font.height < 0 ? -font.height : font.height - measure_.Metrics(font).internalLeading;
    std::string css = "font-family:'" + HtmlEscape(family) + "',sans-serif;font-size:" + std::to_string(size) + "px";
    // A face of its own carries its weight and slant; a simulated one is
    // made by the browser as by Windows.
    css += std::string(";font-weight:") + (font.bold && synthesizeBold ? "bold" : "normal");
    css += std::string(";font-style:") + (font.italic && synthesizeItalic ? "italic" : "normal");
    if (font.underline || font.strikeOut)
        css += std::string(";text-decoration:") + (font.underline ? "underline " : "") +
               (font.strikeOut ? "line-through" : "");
    cssOf_.emplace(key, Known{css, measuredBy, drawnBy});
    return css;
}

std::optional<FontSpec> PageFonts::StandIn(const FontSpec& font) {
    const std::string key = FontKey(font);
    // Css fills the store, so at() below finds the key.
    if (!cssOf_.count(key)) Css(font);
    return cssOf_.at(key).standIn;
}

std::string PageFonts::FontFaces() const {
    std::string out;
    for (const auto& [file, family] : families_) {
        // Only copied files have a vsk- name; after a failed copy the family is looked up by the
        // browser and gets no rule.
        if (family.rfind("vsk-", 0) != 0) continue;
        out += "@font-face{font-family:'" + family + "';src:url('" + urlPrefix_ +
               HtmlEscape(file.filename().string()) + "');font-weight:normal;font-style:normal}\n";
    }
    return out;
}

}  // namespace vsk::preview
