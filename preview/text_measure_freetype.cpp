#include "preview/text_measure_freetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_WINFONTS_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "language/ascii_case.h"
#include "platform/errors.h"

namespace vsk::preview {
namespace {

// The fonts a form names and the files that measure them. Liberation's
// families have the advance widths of Microsoft's Arial, Times New Roman and
// Courier New; Wine's Tahoma and MS Sans Serif are drawn after Microsoft's.
struct OutlineRow {
    std::string_view name;
    std::string_view family;
    std::array<std::string_view, 4> files;  // regular, bold, italic, bold italic; empty: none
};

constexpr OutlineRow kOutlineFonts[] = {
    {"Arial", "Liberation Sans",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"}},
    {"Arial Narrow", "Liberation Sans Narrow",
     {"LiberationSansNarrow-Regular.ttf", "LiberationSansNarrow-Bold.ttf", "LiberationSansNarrow-Italic.ttf",
      "LiberationSansNarrow-BoldItalic.ttf"}},
    {"Times New Roman", "Liberation Serif",
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"}},
    {"Courier New", "Liberation Mono",
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"}},
    {"Tahoma", "Tahoma", {"tahoma.ttf", "tahomabd.ttf", "", ""}},
    // The dialog font names: Windows maps both to a TrueType sans serif.
    {"MS Shell Dlg", "Tahoma", {"tahoma.ttf", "tahomabd.ttf", "", ""}},
    {"MS Shell Dlg 2", "Tahoma", {"tahoma.ttf", "tahomabd.ttf", "", ""}},
    {"Microsoft Sans Serif", "Tahoma", {"tahoma.ttf", "tahomabd.ttf", "", ""}},
};

// Bitmap fonts come as one file per character set; the strikes inside are
// the sizes (8, 10, 12 points at 96 dpi for Wine's MS Sans Serif).
struct BitmapRow {
    std::string_view name;
    std::string_view file1252, file1250, file1251;
};

constexpr BitmapRow kBitmapFonts[] = {
    {"MS Sans Serif", "sserife.fon", "sserifee.fon", "sserifer.fon"},
    {"Small Fonts", "smalle.fon", "smallee.fon", "smaller.fon"},
    {"Courier", "coure.fon", "couree.fon", "courer.fon"},
    {"System", "vgasys.fon", "vgasyse.fon", "vgasysr.fon"},
};

// A form's font that none of the rows names: Windows' font mapper gives a
// sans serif TrueType font; Arial's twin measures it.
constexpr const OutlineRow& kFallback = kOutlineFonts[0];

// Font names are matched regardless of letter case, as GDI matches them.
bool SameName(std::string_view a, std::string_view b) {
    return engine::UpperAsciiCopy(a) == engine::UpperAsciiCopy(b);
}

const OutlineRow* FindOutline(std::string_view name) {
    for (const OutlineRow& row : kOutlineFonts)
        if (SameName(row.name, name)) return &row;
    return nullptr;
}

const BitmapRow* FindBitmap(std::string_view name) {
    for (const BitmapRow& row : kBitmapFonts)
        if (SameName(row.name, name)) return &row;
    return nullptr;
}

std::string_view BitmapFile(const BitmapRow& row, engine::CodePage codePage) {
    switch (codePage) {
        case engine::CodePage::Windows1250: return row.file1250;
        case engine::CodePage::Windows1251: return row.file1251;
        case engine::CodePage::Windows1252: break;
    }
    return row.file1252;
}

// The file that measures a font, and what GDI makes up of the style asked
// (a form's fsBold asks for weight 700, which a regular face lacks).
struct Choice {
    FaceInfo face;
    bool bitmapFont = false;
};

Choice Choose(const FontSpec& font) {
    Choice c;
    c.face.requested = font.name;
    if (const BitmapRow* bitmap = FindBitmap(font.name)) {
        c.bitmapFont = true;
        c.face.family = std::string(bitmap->name);
        c.face.file = std::string(BitmapFile(*bitmap, font.codePage));
        c.face.bitmap = true;
        // The bitmap files hold no bold or italic strikes.
        c.face.simulatedBold = font.bold;
        c.face.simulatedItalic = font.italic;
        return c;
    }
    const OutlineRow* row = FindOutline(font.name);
    if (!row) row = &kFallback;
    c.face.family = std::string(row->family);
    c.face.standIn = !SameName(row->family, font.name);
    int wanted = (font.bold ? 1 : 0) + (font.italic ? 2 : 0);
    // Like GDI: the face closest in style, then made up what it lacks.
    int index = wanted;
    if (row->files[index].empty()) index = wanted & 1;  // drop italic
    if (row->files[index].empty()) index = wanted & 2;  // drop bold
    if (row->files[index].empty()) index = 0;
    c.face.file = std::string(row->files[index]);
    c.face.simulatedBold = font.bold && !(index & 1);
    c.face.simulatedItalic = font.italic && !(index & 2);
    return c;
}

std::uint16_t Be16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// GDI's em size for a TrueType font: the font's own table of heights (VDMX)
// where it has one for the requested height, else the em square (negative
// height) or the cell height scaled by the em over winAscent + winDescent.
struct VdmxSize {
    int ppem = 0;
    int yMax = 0, yMin = 0;
};

VdmxSize FromVdmx(FT_Face face, int height) {
    VdmxSize none;
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_VDMX, 0, nullptr, &length) || length < 6) return none;
    std::vector<unsigned char> t(length);
    if (FT_Load_Sfnt_Table(face, TTAG_VDMX, 0, t.data(), &length)) return none;
    // Header: version, number of height records, number of aspect ratios.
    const unsigned numRatios = Be16(&t[4]);
    std::size_t groupOffset = 0;
    bool found = false;
    for (unsigned i = 0; i < numRatios; ++i) {
        const std::size_t r = 6 + 4 * i;
        if (r + 4 > t.size()) return none;
        const unsigned charSet = t[r], xRatio = t[r + 1], yStart = t[r + 2], yEnd = t[r + 3];
        if (charSet == 0) continue;
        // The screen's aspect is 1:1.
        if ((xRatio == 0 && yStart == 0 && yEnd == 0) || (xRatio == 1 && yStart <= 1 && yEnd >= 1)) {
            const std::size_t at = 6 + 4 * numRatios + 2 * i;
            if (at + 2 > t.size()) return none;
            groupOffset = Be16(&t[at]);
            found = true;
            break;
        }
    }
    if (!found || groupOffset + 4 > t.size()) return none;
    const unsigned recs = Be16(&t[groupOffset]);
    const unsigned startSize = t[groupOffset + 2], endSize = t[groupOffset + 3];
    const std::size_t records = groupOffset + 4;
    if (records + 6 * static_cast<std::size_t>(recs) > t.size()) return none;
    const auto rec = [&](unsigned i) {
        const unsigned char* p = &t[records + 6 * i];
        return VdmxSize{Be16(p), static_cast<std::int16_t>(Be16(p + 2)), static_cast<std::int16_t>(Be16(p + 4))};
    };
    if (height > 0) {
        for (unsigned i = 0; i < recs; ++i) {
            VdmxSize r = rec(i);
            if (r.yMax - r.yMin == height) return r;
            if (r.yMax - r.yMin > height) {
                if (i == 0) return none;
                return rec(i - 1);
            }
        }
        return none;
    }
    const int ppem = -height;
    if (ppem < static_cast<int>(startSize) || ppem > static_cast<int>(endSize)) return none;
    for (unsigned i = 0; i < recs; ++i) {
        VdmxSize r = rec(i);
        if (r.ppem > ppem) return none;
        if (r.ppem == ppem) return r;
    }
    return none;
}

int WinUnits(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    int units = 0;
    // Some fonts hold a negative descent in the unsigned field.
    if (os2) units = os2->usWinAscent + std::abs(static_cast<std::int16_t>(os2->usWinDescent));
    if (units == 0) {
        const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        if (hhea) units = hhea->Ascender - hhea->Descender;
    }
    return units ? units : face->units_per_EM;
}

int PpemForHeight(FT_Face face, int height) {
    constexpr int kMaxPpem = (1 << 16) - 1;
    if (height == 0) height = 16;  // GDI's default height
    if (height < 0) return -height > kMaxPpem ? 1 : -height;
    const int units = WinUnits(face);
    long ppem = FT_MulDiv(face->units_per_EM, height, units);
    // Rounded up would make the cell taller than asked.
    if (ppem > 1 && FT_MulDiv(units, ppem, face->units_per_EM) > height) --ppem;
    if (ppem > kMaxPpem || ppem < 1) ppem = 1;
    return static_cast<int>(ppem);
}

struct Strike {
    long faceIndex = 0;
    int height = 0, internalLeading = 0;
};

// GDI's pick among a bitmap font's sizes: the tallest whose character height
// (negative Height) or cell height (positive) does not exceed the one asked,
// else the one closest above it.
const Strike& PickStrike(const std::vector<Strike>& strikes, int height) {
    const Strike* best = nullptr;
    int bestDiff = 0;
    for (const Strike& s : strikes) {
        int diff = height > 0 ? height - s.height : -height - (s.height - s.internalLeading);
        if (!best || (bestDiff > 0 && diff >= 0 && diff < bestDiff) || (bestDiff < 0 && diff > bestDiff)) {
            best = &s;
            bestDiff = diff;
            if (diff == 0) break;
        }
    }
    return *best;
}

// GDI enlarges a bitmap strike by a whole factor when the height asked is
// well above it: the cell asked is divided by the strike's, rounded up, and
// taken back by one where the enlarged cell would overshoot by more than a
// quarter of the strike (the step from single to double size a pixel earlier).
int StrikeScale(const Strike& s, int height) {
    int diff = height > 0 ? height - s.height : -height - (s.height - s.internalLeading);
    int cell = height == 0 ? s.height : diff + s.height;
    if (cell <= s.height) return 1;
    int scale = (cell + s.height - 1) / s.height;
    int scaled = scale * s.height;
    if (scale > 2 && scaled - cell > s.height / 4)
        --scale;
    else if (scale == 2 && scaled - cell > s.height / 4 - 1)
        --scale;
    return scale < 1 ? 1 : scale;
}

// One sized font: what every byte of its code page advances, and its
// vertical measures.
struct SizedFont {
    std::array<int, 256> advance{};
    FontMetrics metrics;
    bool drawnSize = false;  // an outline font measured by its bitmaps for this size
};

class FreeTypeTextMeasure final : public TextMeasure {
public:
    explicit FreeTypeTextMeasure(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {
        if (FT_Init_FreeType(&library_)) throw std::runtime_error("FreeType cannot be started");
    }
    ~FreeTypeTextMeasure() override {
        for (auto& [key, face] : faces_) FT_Done_Face(face);
        FT_Done_FreeType(library_);
    }
    FreeTypeTextMeasure(const FreeTypeTextMeasure&) = delete;
    FreeTypeTextMeasure& operator=(const FreeTypeTextMeasure&) = delete;

    int LineWidth(const FontSpec& font, std::string_view text) override {
        const SizedFont& sized = Sized(font);
        long long width = 0;
        for (char ch : text) width += sized.advance[static_cast<unsigned char>(ch)];
        return HeldTextWidth(width);
    }

    FontMetrics Metrics(const FontSpec& font) override { return Sized(font).metrics; }

    FaceInfo Face(const FontSpec& font) override {
        Choice c = Choose(font);
        c.face.file = Locate(c.face.file.string());
        c.face.drawnSize = Sized(font).drawnSize;
        return c.face;
    }

private:
    FT_Library library_ = nullptr;
    std::vector<std::filesystem::path> folders_;
    std::map<std::pair<std::string, long>, FT_Face> faces_;
    std::map<std::string, std::vector<Strike>> strikes_;
    std::map<std::tuple<std::string, int, bool, bool, int>, SizedFont> sized_;
    std::map<std::tuple<std::string, int, bool, bool, int>, const SizedFont*> byRequest_;

    std::filesystem::path Locate(const std::string& file) {
        for (const auto& folder : folders_) {
            std::error_code ec;
            std::filesystem::path p = folder / file;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
        EFOpenError e("Cannot open file " + file);
        e.file = file;
        e.reason = "no font folder holds it (install fonts-liberation and fonts-wine, or name a folder in VSK_FONT_DIRS)";
        throw e;
    }

    FT_Face OpenFace(const std::filesystem::path& path, long index) {
        auto key = std::make_pair(path.string(), index);
        if (auto it = faces_.find(key); it != faces_.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(library_, path.string().c_str(), index, &face)) {
            EFOpenError e("Cannot open file " + path.string());
            e.file = path.string();
            e.reason = "FreeType cannot read it as a font";
            throw e;
        }
        faces_.emplace(key, face);
        return face;
    }

    const std::vector<Strike>& Strikes(const std::filesystem::path& path) {
        auto [it, fresh] = strikes_.try_emplace(path.string());
        if (!fresh) return it->second;
        FT_Face first = OpenFace(path, 0);
        for (long i = 0; i < first->num_faces; ++i) {
            FT_Face f = OpenFace(path, i);
            FT_WinFNT_HeaderRec h;
            if (FT_Get_WinFNT_Header(f, &h)) continue;
            it->second.push_back({i, h.pixel_height, h.internal_leading});
        }
        if (it->second.empty()) {
            strikes_.erase(it);
            EFOpenError e("Cannot open file " + path.string());
            e.file = path.string();
            e.reason = "it holds no Windows bitmap font";
            throw e;
        }
        return it->second;
    }

    // What a form's font measures as: looked up once per name, height, style
    // and code page (a check asks for the same few fonts thousands of times).
    const SizedFont& Sized(const FontSpec& font) {
        auto asked = std::make_tuple(engine::UpperAsciiCopy(font.name), font.height, font.bold, font.italic,
                                     static_cast<int>(font.codePage));
        if (auto it = byRequest_.find(asked); it != byRequest_.end()) return *it->second;
        Choice c = Choose(font);
        const std::filesystem::path path = Locate(c.face.file.string());
        auto key = std::make_tuple(path.string(), font.height, c.face.simulatedBold, c.face.simulatedItalic,
                                   static_cast<int>(font.codePage));
        auto it = sized_.find(key);
        if (it == sized_.end())
            it = sized_.emplace(key, c.bitmapFont ? SizeBitmap(path, font, c) : SizeOutline(path, font, c)).first;
        byRequest_.emplace(asked, &it->second);
        return it->second;
    }

    SizedFont SizeBitmap(const std::filesystem::path& path, const FontSpec& font, const Choice& c) {
        const Strike& strike = PickStrike(Strikes(path), font.height);
        const int scale = StrikeScale(strike, font.height);
        FT_Face face = OpenFace(path, strike.faceIndex);
        // The font's only character map numbers the glyphs by byte.
        if (!face->charmap && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
        FT_WinFNT_HeaderRec h;
        FT_Get_WinFNT_Header(face, &h);
        SizedFont s;
        s.metrics.height = h.pixel_height * scale;
        s.metrics.ascent = h.ascent * scale;
        s.metrics.descent = s.metrics.height - s.metrics.ascent;
        s.metrics.internalLeading = h.internal_leading * scale;
        s.metrics.averageCharWidth = h.avg_width * scale + (c.face.simulatedBold ? 1 : 0);
        for (int byte = 0; byte < 256; ++byte) {
            // The file is in the texts' own code page: a byte is its
            // character; one outside the font's range shows its default.
            FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(byte));
            int advance = 0;
            if (!FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT)) advance = static_cast<int>((face->glyph->advance.x + 63) >> 6);
            s.advance[byte] = advance * scale + (c.face.simulatedBold ? 1 : 0);
        }
        return s;
    }

    SizedFont SizeOutline(const std::filesystem::path& path, const FontSpec& font, const Choice& c) {
        FT_Face face = OpenFace(path, 0);
        const VdmxSize vdmx = FromVdmx(face, font.height);
        const int ppem = vdmx.ppem ? vdmx.ppem : PpemForHeight(face, font.height);
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)))
            throw std::runtime_error("FreeType cannot size " + path.string() + " at " + std::to_string(ppem) + " pixels");
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        SizedFont s;
        const FT_Fixed emScale = FT_MulDiv(ppem, 1 << 16, face->units_per_EM);
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const int units = WinUnits(face);
        int ascentUnits = os2 ? os2->usWinAscent : face->ascender;
        if (vdmx.ppem && vdmx.yMax) {
            s.metrics.ascent = vdmx.yMax;
            s.metrics.descent = -vdmx.yMin;
            s.metrics.internalLeading = s.metrics.ascent + s.metrics.descent - ppem;
        } else {
            s.metrics.ascent = static_cast<int>(FT_MulFix(ascentUnits, emScale));
            s.metrics.descent = static_cast<int>(FT_MulFix(units - ascentUnits, emScale));
            s.metrics.internalLeading = static_cast<int>(FT_MulFix(units - face->units_per_EM, emScale));
        }
        s.metrics.height = s.metrics.ascent + s.metrics.descent;
        s.metrics.averageCharWidth = os2 ? std::max<int>(1, static_cast<int>(FT_MulFix(os2->xAvgCharWidth, emScale))) : 1;
        // The hinted advance of the outline, as GDI's glyph metrics give it
        // whatever the smoothing: for Liberation the designed advance rounded
        // to whole pixels, as Arial's own device widths are. (Its black-and-
        // white hints would move 23 of a-z A-Z a pixel off Arial's widths at
        // 11 px; Wine's Tahoma has bitmaps for small sizes that measurements
        // leave aside.)
        const FT_Int32 flags = FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;
        // A font with drawn bitmaps for this size (Wine's Tahoma has them
        // for the small sizes, drawn after Microsoft's) is measured by them:
        // their advances are the hinted widths Windows draws Microsoft's
        // Tahoma with, where its outlines come out a tenth wider. Wine's
        // own GDI measures the outlines here. Only an unbroken run of sizes
        // from the smallest drawn one is taken: a larger text is never
        // measured narrower than a smaller one (Wine's Tahoma has no 14).
        std::vector<bool> drawn(static_cast<std::size_t>(ppem) + 1, false);
        int smallest = ppem + 1;
        for (int k = 0; FT_HAS_FIXED_SIZES(face) && k < face->num_fixed_sizes; ++k) {
            const int size = static_cast<int>((face->available_sizes[k].y_ppem + 32) >> 6);
            if (size > ppem) continue;
            drawn[static_cast<std::size_t>(size)] = true;
            smallest = std::min(smallest, size);
        }
        bool strike = smallest <= ppem;
        for (int size = smallest; strike && size <= ppem; ++size) strike = drawn[static_cast<std::size_t>(size)];
        s.drawnSize = strike;
        for (int byte = 0; byte < 256; ++byte) {
            char32_t ch = engine::ToUnicode(font.codePage, static_cast<unsigned char>(byte));
            // The positions a code page leaves empty come through as the
            // control character of the same number, as Windows converts them.
            if (ch == engine::kNoCharacter) ch = static_cast<char32_t>(byte);
            FT_UInt glyph = FT_Get_Char_Index(face, ch);
            int advance = 0;
            if (strike && glyph != 0 && !FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) &&
                face->glyph->format == FT_GLYPH_FORMAT_BITMAP) {
                s.advance[byte] = static_cast<int>((face->glyph->advance.x + (c.face.simulatedBold ? 64 : 0) + 32) >> 6);
                continue;
            }
            if (!FT_Load_Glyph(face, glyph, flags | FT_LOAD_PEDANTIC) ||
                !FT_Load_Glyph(face, glyph, flags | FT_LOAD_NO_HINTING))
                advance = static_cast<int>((face->glyph->metrics.horiAdvance + (c.face.simulatedBold ? 64 : 0) + 63) >> 6);
            s.advance[byte] = advance;
        }
        return s;
    }
};

}  // namespace

std::vector<std::filesystem::path> DefaultFontFolders() {
    std::vector<std::filesystem::path> folders;
    if (const char* dirs = std::getenv("VSK_FONT_DIRS")) {
        std::string_view rest(dirs);
        while (!rest.empty()) {
            std::size_t colon = rest.find(':');
            std::string_view one = rest.substr(0, colon);
            if (!one.empty()) folders.emplace_back(std::string(one));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    folders.emplace_back("/usr/share/fonts/truetype/liberation");
    folders.emplace_back("/usr/share/fonts/truetype/liberation2");
    folders.emplace_back("/usr/share/wine/fonts");
    return folders;
}

std::unique_ptr<TextMeasure> MakeFreeTypeTextMeasure(std::vector<std::filesystem::path> fontFolders) {
    return std::make_unique<FreeTypeTextMeasure>(std::move(fontFolders));
}

std::unique_ptr<TextMeasure> MakeSystemTextMeasure() { return MakeFreeTypeTextMeasure(DefaultFontFolders()); }

}  // namespace vsk::preview
