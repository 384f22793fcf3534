#pragma once
// How wide a form's text is drawn on Windows, asked the same way by `check`
// (does a translated text still fit its control?) and by `preview` (where a
// window cuts it). Widths are whole pixels at 96 dpi, as Windows' own text
// measurement gives them for the font a form names; never an average
// character width.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "language/code_page.h"

namespace vsk::preview {

// A font as a form names it.
struct FontSpec {
    std::string name = "MS Sans Serif";  // "MS Sans Serif", "Arial", "Tahoma", ...
    // The form's Font.Height: negative, the character height (em) in pixels at
    // 96 dpi; positive, the cell height (ascent + descent). A Font.Size in
    // points is turned into Height = -round(Size * 96 / 72) by the caller.
    int height = -11;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    // The code page the texts are in; it also picks the font's character set
    // (MS Sans Serif has one bitmap file per character set).
    engine::CodePage codePage = engine::CodePage::Windows1252;
};

// A font's vertical measures in pixels, as GetTextMetrics gives them.
struct FontMetrics {
    int ascent = 0, descent = 0;
    int height = 0;  // ascent + descent
    int internalLeading = 0;
    int averageCharWidth = 0;  // tmAveCharWidth: what the form's scaling uses, never a text's width
};

// The face that actually measured a font, for the report ("MS Sans Serif ->
// Wine's sserife.fon") and for the pictures (which file to hand a browser).
struct FaceInfo {
    std::string requested;         // the name the form gives
    std::string family;            // the family that measured it: "Liberation Sans", ...
    std::filesystem::path file;    // its font file; empty where the system chose (GDI)
    bool standIn = false;          // another font than the one named (a metric-compatible
                                   // twin or the fallback for an unknown name)
    bool bitmap = false;           // a bitmap-only font (browsers do not draw those)
    bool simulatedBold = false;    // bold made by smearing the regular face, as GDI does
    bool simulatedItalic = false;  // slanted regular face: widths are the regular ones
    // An outline font measured at this size by the bitmaps its file draws
    // for it (Wine's Tahoma at 8 to 13 pixels), as Windows' hinted widths
    // of Microsoft's font are; Wine measures the outlines.
    bool drawnSize = false;
};

// A line's width is held to this: a text wider than any screen (tens of
// thousands of characters at a huge font) is this wide, so that widths and
// their sums and shares never overflow.
inline constexpr int kMaxTextWidth = 1 << 24;

// `width` held to 0..kMaxTextWidth.
inline int HeldTextWidth(long long width) {
    return width < 0 ? 0 : width > kMaxTextWidth ? kMaxTextWidth : static_cast<int>(width);
}

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Width in pixels of one line of text (bytes in font.codePage) as
    // GetTextExtentPoint32 gives it for that font at 96 dpi. '&' accelerator
    // marks are NOT interpreted here (callers strip them); a line break is
    // measured as the character it is, so callers split lines first. At
    // most kMaxTextWidth.
    virtual int LineWidth(const FontSpec& font, std::string_view text) = 0;
    virtual FontMetrics Metrics(const FontSpec& font) = 0;
    virtual FaceInfo Face(const FontSpec& font) = 0;
    // One line for a report: "MS Sans Serif -> sserife.fon (bitmap, stand-in)".
    std::string FaceUsed(const FontSpec& font);
};

// FreeType over the metric-compatible free fonts on Linux (Liberation for
// Arial, Times New Roman and Courier New; Wine's MS Sans Serif bitmap fonts
// and Tahoma), GDI on Windows.
std::unique_ptr<TextMeasure> MakeSystemTextMeasure();

}  // namespace vsk::preview
