// The room the real controls give their text, against the room the width
// diagnosis gives it: each case creates a Windows BUTTON (push button, check
// box, radio button, group box) of a given width and text in MS Sans Serif 8,
// paints it with and without its text, and counts the columns the text
// inks; it is cut where it inks fewer columns than in a control wide
// enough for it. The verdict of the diagnosis (overflow or not) must be
// Windows' for the controls the class library leaves to Windows (TButton,
// TCheckBox, TRadioButton). A TGroupBox paints itself (its caption is cut
// only by its edge), so Windows' own group box is shown for comparison,
// not held to it. Word-wrapped texts: the lines DrawText with DT_WORDBREAK
// makes against the lines the layout breaks. Under Wine, Wine's controls
// and DrawText answer (written to match Windows').
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "preview/form_layout.h"
#include "preview/text_wrap.h"
#include "preview/width_diagnosis.h"

namespace vsk::preview {
namespace {

constexpr int kHeight = 25;

struct Control {
    const char* className;  // the form's class
    DWORD style;            // the BUTTON style it is made of
    const char* name;
};

const Control kControls[] = {
    {"TButton", BS_PUSHBUTTON, "push button"},
    {"TCheckBox", BS_AUTOCHECKBOX, "check box"},
    {"TRadioButton", BS_AUTORADIOBUTTON, "radio button"},
    {"TGroupBox", BS_GROUPBOX, "group box"},
};

class RealControls : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
        ASSERT_NE(font_, nullptr);
        // The controls paint on the screen in a window of their own; their
        // pixels are copied from there.
        parent_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        // Wine without a display creates no windows.
        if (!parent_) GTEST_SKIP() << "no window can be created here (error " << GetLastError() << "; Wine needs a display)";
        screen_ = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen_);
        measure_ = MakeSystemTextMeasure();
    }
    void TearDown() override {
        if (dc_) DeleteDC(dc_);
        if (screen_) ReleaseDC(nullptr, screen_);
        if (parent_) DestroyWindow(parent_);
        if (font_) DeleteObject(font_);
    }

    struct Ink {
        int first = -1, last = -1;
        int Columns() const { return first < 0 ? 0 : last - first + 1; }
    };

    // The columns (from the first to the last) where the control's text
    // inks it: it painted with the text against without.
    Ink InkedColumns(DWORD style, int width, const std::string& text) {
        std::vector<COLORREF> with = Paint(style, width, text), without = Paint(style, width, "");
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < kHeight; ++y)
                if (with[static_cast<std::size_t>(y * width + x)] != without[static_cast<std::size_t>(y * width + x)]) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    std::vector<COLORREF> Paint(DWORD style, int width, const std::string& text) {
        const std::wstring wide(text.begin(), text.end());
        HWND button = CreateWindowExW(0, L"BUTTON", wide.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, width, kHeight,
                                      parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(button, nullptr);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        HBITMAP bitmap = CreateCompatibleBitmap(screen_, width, kHeight);
        HGDIOBJ old = SelectObject(dc_, bitmap);
        InvalidateRect(button, nullptr, TRUE);
        UpdateWindow(button);
        HDC window = GetDC(button);
        BitBlt(dc_, 0, 0, width, kHeight, window, 0, 0, SRCCOPY);
        ReleaseDC(button, window);
        std::vector<COLORREF> pixels(static_cast<std::size_t>(width * kHeight));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y * width + x)] = GetPixel(dc_, x, y);
        SelectObject(dc_, old);
        DeleteObject(bitmap);
        DestroyWindow(button);
        return pixels;
    }

    // The diagnosis's component for the control, laid out from a form.
    Component Laid(const char* className, int width, const std::string& text) {
        const std::string form = std::string("object F: TForm\n  object C: ") + className + "\n    Width = " +
                                 std::to_string(width) + "\n    Height = " + std::to_string(kHeight) +
                                 "\n    Caption = '" + text + "'\n  end\nend\n";
        return LayOutForm(ReadFormTextTree(form), engine::CodePage::Windows1252, measure_.get()).components.at(0);
    }

    HFONT font_ = nullptr;
    HWND parent_ = nullptr;
    HDC screen_ = nullptr, dc_ = nullptr;
    std::unique_ptr<TextMeasure> measure_;
};

TEST_F(RealControls, TheControlsCutTheirTextWhereTheDiagnosisSaysItOverflows) {
    const std::string letters = "Speichern unter dem Namen und schliessen";
    const int widths[] = {50, 75, 97};
    int compared = 0, agreed = 0;
    for (const Control& control : kControls) {
        const bool heldToWindows = control.style != BS_GROUPBOX;
        for (int width : widths) {
            for (std::size_t length = 4; length <= letters.size(); ++length) {
                const std::string text = letters.substr(0, length);
                if (text.back() == ' ') continue;
                const Component c = Laid(control.className, width, text);
                const int needed = WidestLine(*measure_, c.font, text);
                const int room = TextRoom(c, -1);
                const bool overflows = needed > room;
                // Lost: fewer columns inked than where the control is wide
                // enough, or ink on the frame (the last 2 columns of a push
                // button, which draws a text too wide over its edges).
                const Ink inked = InkedColumns(control.style, width, text);
                const Ink whole = InkedColumns(control.style, needed + 60, text);
                const bool onFrame = control.style == BS_PUSHBUTTON && (inked.first < 2 || inked.last > width - 3);
                const bool cut = inked.Columns() < whole.Columns() || onFrame;
                const bool same = cut == overflows;
                // Within a pixel of the room the glyphs' own side bearings decide.
                const bool edge = needed - room >= -1 && needed - room <= 1;
                std::printf("%-12s width %3d needs %3d room %3d: diagnosis %-8s Windows %-5s (inks %d-%d, %d of %d)%s\n",
                            control.name, width, needed, room, overflows ? "overflow" : "fits",
                            cut ? (onFrame ? "frame" : "cuts") : "shows", inked.first, inked.last, inked.Columns(),
                            whole.Columns(), same ? "" : edge ? "  <- differs at the edge" : "  <- differs");
                if (!heldToWindows || edge) continue;
                ++compared;
                agreed += same;
                EXPECT_EQ(cut, overflows) << control.name << " " << width << " px, \"" << text << "\": needs " << needed
                                          << ", room " << room << ", inks " << inked.first << "-" << inked.last;
            }
        }
    }
    std::printf("%d of %d push button, check box and radio button cases agree\n", agreed, compared);
    EXPECT_GT(compared, 0);
}

TEST_F(RealControls, WrappedTextsTakeTheLinesDrawTextBreaksThemIn) {
    const char* texts[] = {"Some words to wrap", "aaaa bbbb cccc", "a  b  c  d", "Speichern unter dem Namen",
                           "Averyveryverylongword and more", "Two  blanks between words here"};
    FontSpec font;  // MS Sans Serif 8
    HGDIOBJ old = SelectObject(dc_, font_);
    int compared = 0;
    for (const char* text : texts) {
        const std::wstring wide(text, text + std::string(text).size());
        for (int width = 10; width <= 120; width += 3) {
            RECT r{0, 0, width, 0};
            const int height = DrawTextW(dc_, wide.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
            const int lineHeight = measure_->Metrics(font).height;
            const int windowsLines = lineHeight > 0 ? height / lineHeight : 0;
            const int lines = static_cast<int>(WrapLines(*measure_, font, text, width).size());
            ++compared;
            EXPECT_EQ(lines, windowsLines) << "\"" << text << "\" in " << width << " px";
        }
    }
    SelectObject(dc_, old);
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace vsk::preview
