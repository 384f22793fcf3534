// A form's window made of the system's real controls, for pictures to put
// beside the preview's:
//   vsk_form_window FORM_TEXT [CODE_PAGE]
// reads a form's text form (bytes in CODE_PAGE, 1252 by default), lays it
// out as the preview does and opens a window titled "vsk-form" of the
// form's client size with each shown control at its place, in its font:
// push buttons, check boxes, radio buttons, group boxes, edits, memos,
// lists, combo boxes and labels as the system's own; a page control as a
// tab control; a bit button or speed button drawn as the class library
// draws one (an owner-drawn BUTTON: its frame, its glyph as a grey square,
// the text beside it). It runs until the window is closed.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "language/ascii_case.h"
#include "language/code_page.h"
#include "platform/files.h"
#include "preview/form_layout.h"
#include "preview/form_text_tree.h"

namespace {

using namespace vsk::preview;

struct Drawn {
    const Component* component;
    HFONT font;
};

FormLayout g_layout;
vsk::engine::CodePage g_codePage = vsk::engine::CodePage::Windows1252;
std::map<HWND, Drawn> g_ownerDrawn;
std::unique_ptr<TextMeasure> g_measure;

std::wstring Wide(std::string_view bytes) {
    std::wstring out;
    for (char ch : bytes) {
        char32_t c = vsk::engine::ToUnicode(g_codePage, static_cast<unsigned char>(ch));
        out += static_cast<wchar_t>(c == vsk::engine::kNoCharacter ? static_cast<unsigned char>(ch) : c);
    }
    return out;
}

HFONT FontFor(const FontSpec& font) {
    LOGFONTW lf{};
    lf.lfHeight = font.height;
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic;
    lf.lfUnderline = font.underline;
    lf.lfStrikeOut = font.strikeOut;
    lf.lfCharSet = g_codePage == vsk::engine::CodePage::Windows1251   ? RUSSIAN_CHARSET
                   : g_codePage == vsk::engine::CodePage::Windows1250 ? EASTEUROPE_CHARSET
                                                                      : ANSI_CHARSET;
    const std::wstring name = Wide(font.name);
    wcsncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

// A bit button as the class library paints it: the pushed-button frame,
// then glyph, spacing and text centred together on the face.
void DrawBitButton(const DRAWITEMSTRUCT& item, const Drawn& d) {
    const Component& c = *d.component;
    RECT r = item.rcItem;
    DrawFrameControl(item.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
    const int face = r.right - r.left;
    HGDIOBJ old = SelectObject(item.hDC, d.font);
    const std::wstring text = Wide(WithoutAccelerators(c.caption));
    RECT measured{0, 0, 0, 0};
    DrawTextW(item.hDC, text.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    const int textWidth = measured.right - measured.left, textHeight = measured.bottom - measured.top;
    const int glyph = c.hasGlyph && c.glyphBeside ? c.glyphWidth : 0;
    int spacing = glyph && textWidth ? c.glyphSpacing : 0;
    int margin = c.glyphMargin;
    if (margin < 0) {
        if (spacing < 0) spacing = (face - glyph - textWidth) / 3, margin = spacing;
        else margin = (face - glyph - spacing - textWidth) / 2;
    } else if (spacing < 0) {
        spacing = (face - margin - glyph - textWidth) / 2;
    }
    const int height = item.rcItem.bottom - item.rcItem.top;
    const int glyphLeft = r.left + margin;
    if (c.hasGlyph) {
        RECT g{glyphLeft, (height - 16) / 2, glyphLeft + c.glyphWidth, (height - 16) / 2 + 16};
        if (!c.glyphBeside) OffsetRect(&g, (face - c.glyphWidth) / 2 - margin, 0);
        FillRect(item.hDC, &g, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    RECT t{glyphLeft + glyph + spacing, (height - textHeight + 1) / 2, 0, 0};
    t.right = t.left + textWidth;
    t.bottom = t.top + textHeight;
    SetBkMode(item.hDC, TRANSPARENT);
    DrawTextW(item.hDC, text.c_str(), -1, &t, DT_SINGLELINE);
    SelectObject(item.hDC, old);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            auto it = g_ownerDrawn.find(item->hwndItem);
            if (it == g_ownerDrawn.end()) break;
            DrawBitButton(*item, it->second);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND Make(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, const Rect& r,
          HFONT font) {
    HWND w = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, r.left, r.top,
                             r.width, r.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (w) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return w;
}

void CreateControls(HWND window) {
    // Containers go beneath the controls they hold (the inner ones above
    // the outer), as the class library's parent windows are.
    std::vector<HWND> containers;
    for (std::size_t i = 0; i < g_layout.components.size(); ++i) {
        const Component& c = g_layout.components[i];
        if (!c.shown) continue;
        const Rect r = g_layout.ClientBounds(static_cast<int>(i));
        HFONT font = FontFor(c.font);
        const std::wstring caption = Wide(c.caption);
        switch (c.kind) {
            case ControlKind::Label: {
                DWORD align = c.alignment == TextAlignment::Right    ? SS_RIGHT
                              : c.alignment == TextAlignment::Center ? SS_CENTER
                              : c.wordWrap                           ? SS_LEFT
                                                                     : SS_LEFTNOWORDWRAP;
                Make(window, L"STATIC", caption, align | (c.showAccelChar ? 0 : SS_NOPREFIX), 0, r, font);
                break;
            }
            case ControlKind::Button:
                if (vsk::engine::UpperAsciiCopy(c.className) == "TBUTTON") {
                    Make(window, L"BUTTON", caption, BS_PUSHBUTTON, 0, r, font);
                } else {
                    HWND b = Make(window, L"BUTTON", caption, BS_OWNERDRAW, 0, r, font);
                    g_ownerDrawn[b] = {&c, font};
                }
                break;
            case ControlKind::CheckBox: Make(window, L"BUTTON", caption, BS_AUTOCHECKBOX, 0, r, font); break;
            case ControlKind::RadioButton: Make(window, L"BUTTON", caption, BS_AUTORADIOBUTTON, 0, r, font); break;
            case ControlKind::GroupBox: containers.push_back(Make(window, L"BUTTON", caption, BS_GROUPBOX, 0, r, font)); break;
            case ControlKind::RadioGroup: {
                containers.push_back(Make(window, L"BUTTON", caption, BS_GROUPBOX, 0, r, font));
                // The buttons as the class library arranges them.
                const int n = static_cast<int>(c.items.size());
                if (n == 0) break;
                const int cols = std::max(1, c.columns), perColumn = (n + cols - 1) / cols;
                const int textHeight = g_measure->Metrics(c.font).height;
                const int bw = (r.width - 10) / cols, space = r.height - textHeight - 5, bh = space / perColumn;
                const int top = textHeight + 1 + (space % perColumn) / 2;
                for (int k = 0; k < n; ++k)
                    Make(window, L"BUTTON", Wide(c.items[static_cast<std::size_t>(k)]), BS_AUTORADIOBUTTON, 0,
                         {r.left + 8 + (k / perColumn) * bw, r.top + top + (k % perColumn) * bh, bw, bh}, font);
                break;
            }
            case ControlKind::Edit: Make(window, L"EDIT", caption, ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, r, font); break;
            case ControlKind::Memo: {
                std::wstring lines;
                for (std::size_t k = 0; k < c.items.size(); ++k) lines += (k ? L"\r\n" : L"") + Wide(c.items[k]);
                Make(window, L"EDIT", lines, ES_MULTILINE | (c.wordWrap ? 0 : ES_AUTOHSCROLL), WS_EX_CLIENTEDGE, r,
                     font);
                break;
            }
            case ControlKind::ListBox: {
                HWND list = Make(window, L"LISTBOX", L"", LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE, r, font);
                for (const std::string& item : c.items)
                    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
                break;
            }
            case ControlKind::ComboBox: Make(window, L"COMBOBOX", caption, CBS_DROPDOWN, 0, {r.left, r.top, r.width, 200}, font); break;
            case ControlKind::Panel:
                containers.push_back(Make(window, L"STATIC", caption, SS_CENTER | SS_CENTERIMAGE, WS_EX_STATICEDGE, r, font));
                break;
            case ControlKind::Bevel: containers.push_back(Make(window, L"STATIC", L"", SS_ETCHEDFRAME, 0, r, font)); break;
            case ControlKind::PageControl: {
                HWND tabs = Make(window, WC_TABCONTROLW, L"", 0, 0, r, font);
                containers.push_back(tabs);
                int index = 0, active = 0;
                for (int s : c.children) {
                    const Component& sheet = g_layout.components[static_cast<std::size_t>(s)];
                    if (sheet.kind != ControlKind::TabSheet || !sheet.visible) continue;
                    std::wstring tab = Wide(sheet.caption);
                    TCITEMW t{};
                    t.mask = TCIF_TEXT;
                    t.pszText = tab.data();
                    SendMessageW(tabs, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&t));
                    if (s == c.activeSheet) active = index;
                    ++index;
                }
                SendMessageW(tabs, TCM_SETCURSEL, active, 0);
                break;
            }
            case ControlKind::StatusBar: Make(window, STATUSCLASSNAMEW, caption, 0, 0, r, font); break;
            default: break;  // notebooks, sheets and pages: only what they hold
        }
    }
    for (auto it = containers.rbegin(); it != containers.rend(); ++it)
        SetWindowPos(*it, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vsk_form_window FORM_TEXT [CODE_PAGE]\n");
        return 2;
    }
    if (argc > 2 && wcscmp(argv[2], L"1250") == 0) g_codePage = vsk::engine::CodePage::Windows1250;
    if (argc > 2 && wcscmp(argv[2], L"1251") == 0) g_codePage = vsk::engine::CodePage::Windows1251;
    std::string path;
    for (const wchar_t* p = argv[1]; *p; ++p) path += static_cast<char>(*p);  // ASCII paths
    try {
        g_measure = MakeSystemTextMeasure();
        g_layout = LayOutForm(ReadFormTextTree(vsk::platform::ReadWholeFile(path)), g_codePage, g_measure.get());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vsk_form_window: %s: %s\n", path.c_str(), e.what());
        return 1;
    }
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"VskFormWindow";
    RegisterClassW(&wc);
    RECT frame{0, 0, g_layout.clientWidth, g_layout.clientHeight};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindowW(L"VskFormWindow", L"vsk-form", style, 0, 0, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) {
        std::fprintf(stderr, "vsk_form_window: no window (error %lu)\n", GetLastError());
        return 1;
    }
    CreateControls(window);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
