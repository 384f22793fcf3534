// On Windows the system measures its own texts: the fonts as installed, the
// font mapper's choices and GDI's widths are the ones the translated Vesko
// will be drawn with.
#include <windows.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

#include "preview/text_measure.h"

namespace vsk::preview {
namespace {

// The character set that picks a font's bitmap file or code page the way a
// system running in the texts' code page picks it for DEFAULT_CHARSET.
BYTE CharSetOf(engine::CodePage codePage) {
    // Windows1252 leaves the switch and takes the same return as a value with no case, so
    // CharSetOf gives a character set for whatever it is handed.
    switch (codePage) {
        case engine::CodePage::Windows1250: return EASTEUROPE_CHARSET;
        case engine::CodePage::Windows1251: return RUSSIAN_CHARSET;
        case engine::CodePage::Windows1252: break;
    }
    return ANSI_CHARSET;
}

// Makes exactly one wchar_t of each byte, so an empty text stays empty and the length passed to
// GDI is the byte count. Each byte goes through unsigned char first; otherwise one from 0x80 up
// could turn negative where char is signed.
std::wstring Wide(engine::CodePage codePage, std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        char32_t c = engine::ToUnicode(codePage, static_cast<unsigned char>(ch));
        // The positions a code page leaves empty convert to the control
        // character of the same number, as MultiByteToWideChar converts them.
        out += static_cast<wchar_t>(c == engine::kNoCharacter ? static_cast<unsigned char>(ch) : c);
    }
    return out;
}

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; *text; ++text) out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

// Folds only the ASCII letters, without the locale: "ARIAL" equals "Arial", while any other byte
// must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

class GdiTextMeasure final : public TextMeasure {
public:
    // A null argument gives a context compatible with the screen. In MM_TEXT one logical unit is
    // one pixel, so font heights and measured widths are both in pixels.
    GdiTextMeasure() : dc_(CreateCompatibleDC(nullptr)) {
        if (!dc_) throw std::runtime_error("no memory device context for measuring text");
        SetMapMode(dc_, MM_TEXT);
    }
    // GDI does not delete a font while it is selected into a context, so a stock font takes its
    // place first. The cached fonts go next and the context last.
    ~GdiTextMeasure() override {
        SelectObject(dc_, GetStockObject(SYSTEM_FONT));
        for (auto& [key, font] : fonts_) DeleteObject(font);
        DeleteDC(dc_);
    }
    // A copy would hold the same handles and delete them a second time.
    GdiTextMeasure(const GdiTextMeasure&) = delete;
    GdiTextMeasure& operator=(const GdiTextMeasure&) = delete;

    int LineWidth(const FontSpec& font, std::string_view text) override {
        Select(font);
        const std::wstring wide = Wide(font.codePage, text);
        // GDI's extents are 32-bit and sum the advances without kerning: a
        // long text is measured in parts, never splitting a surrogate pair,
        // and their sum held, so that its width cannot wrap.
        constexpr std::size_t kPart = 4096;
        long long width = 0;
        for (std::size_t at = 0; at < wide.size() && width < kMaxTextWidth;) {
            std::size_t n = std::min(kPart, wide.size() - at);
            if (at + n < wide.size() && wide[at + n - 1] >= 0xD800 && wide[at + n - 1] < 0xDC00) --n;
            SIZE size{};
            if (!GetTextExtentPoint32W(dc_, wide.data() + at, static_cast<int>(n), &size))
                throw std::runtime_error("GetTextExtentPoint32 failed for the font " + font.name);
            width += size.cx;
            at += n;
        }
        return HeldTextWidth(width);
    }

    FontMetrics Metrics(const FontSpec& font) override {
        Select(font);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc_, &tm);
        FontMetrics m;
        m.ascent = tm.tmAscent;
        m.descent = tm.tmDescent;
        m.height = tm.tmHeight;
        m.internalLeading = tm.tmInternalLeading;
        m.averageCharWidth = tm.tmAveCharWidth;
        return m;
    }

    // The font mapper hands out a substitute for a face that is not installed, so the name is read
    // back from the context and compared with the requested one.
    FaceInfo Face(const FontSpec& font) override {
        Select(font);
        wchar_t name[LF_FACESIZE] = {};
        GetTextFaceW(dc_, LF_FACESIZE, name);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc_, &tm);
        FaceInfo face;
        face.requested = font.name;
        face.family = Narrow(name);
        face.standIn = !SameName(face.family, font.name);
        face.bitmap = !(tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE));
        return face;
    }

private:
    HDC dc_;
    // Owns each font created, one per distinct name, height, style and code page, until the
    // destructor.
    std::map<std::tuple<std::string, int, int, int>, HFONT> fonts_;

    void Select(const FontSpec& font) {
        // One bit per style keeps the combinations apart in the key: bold and underlined is 1 | 4
        // = 5.
        const int style = (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0) | (font.strikeOut ? 8 : 0);
        auto key = std::make_tuple(font.name, font.height, style, static_cast<int>(font.codePage));
        auto it = fonts_.find(key);
        if (it == fonts_.end()) {
            LOGFONTW lf{};
            // The sign matters to GDI: a negative height is the character height, a positive one
            // the cell height including internal leading.
            lf.lfHeight = font.height;
            lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
            lf.lfItalic = font.italic;
            lf.lfUnderline = font.underline;
            lf.lfStrikeOut = font.strikeOut;
            lf.lfCharSet = CharSetOf(font.codePage);
            lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
            lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
            lf.lfQuality = DEFAULT_QUALITY;
            lf.lfPitchAndFamily = DEFAULT_PITCH;
            std::size_t i = 0;
            // Stops at LF_FACESIZE - 1 characters, which leaves room for the terminating null.
            for (; i < font.name.size() && i + 1 < LF_FACESIZE; ++i)
                lf.lfFaceName[i] = static_cast<unsigned char>(font.name[i]);
            lf.lfFaceName[i] = 0;
            HFONT handle = CreateFontIndirectW(&lf);
            if (!handle) throw std::runtime_error("CreateFontIndirect failed for the font " + font.name);
            // Reached only with a valid handle, so a failed creation leaves no entry behind and
            // the next call tries again.
            it = fonts_.emplace(key, handle).first;
        }
        SelectObject(dc_, it->second);
    }
};

}  // namespace

std::unique_ptr<TextMeasure> MakeSystemTextMeasure() { return std::make_unique<GdiTextMeasure>(); }

}  // namespace vsk::preview
