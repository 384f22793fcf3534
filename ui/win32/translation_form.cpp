#include "ui/win32/translation_form.h"

#include "ui/core/layout.h"
#include "ui/win32/controls.h"
#include "ui/win32/message_box.h"
#include "ui/win32/wide_text.h"

namespace vsk::ui::win32 {

namespace {

constexpr const wchar_t* kWindowClass = L"TTranslationForm";
// A fixed dialog frame with a close box and no minimise or maximise box.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

void ShowPath(HWND edit, const std::string& path) {
    ::SetWindowTextW(edit, Wide(path).c_str());
    // A long path shows its beginning; the rest can be scrolled into view.
    ::SendMessageW(edit, EM_SETSEL, 0, 0);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace

void TTranslationForm::RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = WindowProcedure;
    c.hInstance = instance;
    c.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    c.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = kWindowClass;
    ::RegisterClassExW(&c);
}

// Pixel layout as designed: this window does not scale with the font resolution.
TTranslationForm::TTranslationForm(HWND owner) {
    const FormLayout& form = TranslationFormLayout();
    const Size outer = OuterSize(form.size, kStyle, kExStyle);
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    window_ = ::CreateWindowExW(kExStyle, kWindowClass, Wide(form.caption).c_str(), kStyle, 0, 0, outer.width,
                                outer.height, owner, nullptr, instance, this);
    int id = 1;
    for (const ControlLayout& control : form.controls) {
        const HFONT font = FontOf(control.font, kDesignDpi);
        if (control.kind == ControlKind::Label) {
            const std::wstring text = Wide(control.text);
            const Size size = TextSize(font, text);
            CreateControl(window_, L"STATIC", text, SS_LEFT | SS_NOPREFIX, 0,
                          {control.bounds.left, control.bounds.top, size.width, size.height}, id++, font);
        } else {
            // Read-only, with the single-line edit's sunken border; the
            // window's font; in the tab order.
            const HWND edit = CreateControl(window_, L"EDIT", L"", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP | WS_GROUP,
                                            WS_EX_CLIENTEDGE, control.bounds, id++, FontOf(form.font, kDesignDpi));
            (control.tabOrder == 0 ? edit1_ : edit2_) = edit;
        }
    }
}

TTranslationForm::~TTranslationForm() {
    if (window_ != nullptr && ::IsWindow(window_)) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
}

void TTranslationForm::Show() {
    RECT r;
    ::GetWindowRect(window_, &r);
    // Every run makes a new window, so every run's window is centred.
    const Point at = CentredOnTheScreen({r.right - r.left, r.bottom - r.top});
    ::SetWindowPos(window_, HWND_TOP, at.x, at.y, 0, 0, SWP_NOSIZE);
    ::ShowWindow(window_, SW_SHOWNORMAL);
}

void TTranslationForm::SetEdit1Text(const std::string& text) { ShowPath(edit1_, text); }

void TTranslationForm::SetEdit2Text(const std::string& text) { ShowPath(edit2_, text); }

// Once per form file, right after Edit2 got its path: the windows repaint and
// the user's input is handled here, and nowhere else during a run.
void TTranslationForm::ProcessPendingEvents() { ProcessPendingMessages(); }

void TTranslationForm::ShowMessage(const Message& message) { win32::ShowMessage(message); }

LRESULT CALLBACK TTranslationForm::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case WM_NCCREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            break;
        }
        case WM_CLOSE:
            // Closing it during a run only hides it: the run goes on writing
            // into it and frees it at the end.
            ::ShowWindow(window, SW_HIDE);
            return 0;
        case WM_ACTIVATE:
            // A window class of our own: the first control takes the focus.
            if (LOWORD(wParam) != WA_INACTIVE) {
                auto* self = reinterpret_cast<TTranslationForm*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
                if (self != nullptr && self->edit1_ != nullptr && !::IsChild(window, ::GetFocus()))
                    ::SetFocus(self->edit1_);
                return 0;
            }
            break;
        default:
            break;
        }
    } catch (...) {
        ReportException();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vsk::ui::win32
