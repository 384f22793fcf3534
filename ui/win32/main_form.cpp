#include "ui/win32/main_form.h"

#include <algorithm>

#include "ui/core/layout.h"
#include "ui/win32/controls.h"
#include "ui/win32/message_box.h"
#include "ui/win32/wide_text.h"

namespace vsk::ui::win32 {

namespace {

constexpr const wchar_t* kWindowClass = L"TMainForm";
// Sizeable, with system menu, minimise and maximise boxes.
// No WS_CLIPCHILDREN: the group box leaves its inside to the window to paint.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

enum ControlId {
    kLabel1 = 100,
    kRadioGroup1,
    kMemo1,
    kButton1,
    kButton2,
    kMemo2,
    kFirstRadio = 200,
};

// The memos are multi-line edits: without this they would take Tab and Esc
// for themselves (and Wine's would close the window on Esc). Enter stays
// theirs, as it starts a new line.
WNDPROC editProcedure = nullptr;

LRESULT CALLBACK MemoProcedure(HWND memo, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = ::CallWindowProcW(editProcedure, memo, message, wParam, lParam);
    if (message == WM_GETDLGCODE && lParam != 0) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if ((msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
            (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE))
            result &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
    }
    return result;
}

std::wstring Joined(const std::vector<std::string>& lines) {
    std::wstring text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += L"\r\n";
        text += Wide(lines[i]);
    }
    return text;
}

}  // namespace

void TMainForm::RegisterWindowClass(HINSTANCE instance) {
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

TMainForm::TMainForm(HINSTANCE instance, HWND owner, std::string utilityFolder, int dpi)
    : owner_(owner), dpi_(dpi), handlers_(*this, std::move(utilityFolder)) {
    const FormLayout& form = MainFormLayout();
    // The designed size is the outer one, frame included.
    window_ = ::CreateWindowExW(kExStyle, kWindowClass, Wide(form.caption).c_str(), kStyle, 0, 0,
                                Scale(form.size.width, dpi_), Scale(form.size.height, dpi_), owner_, nullptr,
                                instance, this);
    CreateControls();
}

TMainForm::~TMainForm() {
    progress_.clear();
    if (window_ != nullptr && ::IsWindow(window_)) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
}

// In the order of the description, which is also the tab order.
void TMainForm::CreateControls() {
    const FormLayout& form = MainFormLayout();

    const ControlLayout& label1 = ControlOf(form, "Label1");
    {
        const HFONT font = FontOf(label1.font, dpi_);
        const std::wstring text = Wide(label1.text);
        // Sized to its text, whatever font stands in.
        const Size size = TextSize(font, text);
        label1_ = CreateControl(window_, L"STATIC", text, SS_LEFT | SS_NOPREFIX, 0,
                                {Scale(label1.bounds.left, dpi_), Scale(label1.bounds.top, dpi_), size.width,
                                 size.height},
                                kLabel1, font);
    }

    const ControlLayout& group = ControlOf(form, "RadioGroup1");
    {
        const HFONT font = FontOf(group.font, dpi_);
        const Rect bounds = Scale(group.bounds, dpi_);
        radioGroup1_ = CreateControl(window_, L"BUTTON", Wide(group.text), BS_GROUPBOX | WS_GROUP, 0, bounds,
                                     kRadioGroup1, font);
        // The items sit on the group, as siblings, so that their clicks and
        // the arrow keys reach this window.
        const int captionHeight = TextSize(font, L"Xg").height;
        for (std::size_t i = 0; i < radios_.size(); ++i) {
            const Rect item = RadioItemBounds(static_cast<int>(i), static_cast<int>(radios_.size()),
                                              kRadioGroupColumns, {bounds.width, bounds.height}, captionHeight);
            radios_[i] = CreateControl(window_, L"BUTTON", Wide(kLanguages[i].name),
                                       BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0), 0,
                                       {bounds.left + item.left, bounds.top + item.top, item.width, item.height},
                                       kFirstRadio + static_cast<int>(i), font);
        }
        // Danish is chosen at start.
        ::SendMessageW(radios_[0], BM_SETCHECK, BST_CHECKED, 0);
        UpdateRadioTabStop();
    }

    auto makeMemo = [this](const ControlLayout& layout, const std::vector<std::string>& lines, int id) {
        // No border, the button face behind (WM_CTLCOLOREDIT), lines wrapped
        // at the memo's width; not read-only.
        const HWND memo = CreateControl(window_, L"EDIT", Joined(lines),
                                        ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_TABSTOP | WS_GROUP, 0,
                                        Scale(layout.bounds, dpi_), id, FontOf(layout.font, dpi_));
        editProcedure = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(memo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MemoProcedure)));
        return memo;
    };
    memo1_ = makeMemo(ControlOf(form, "Memo1"), Memo1Lines(), kMemo1);

    // Push buttons: no default and no cancel button (see DM_GETDEFID).
    const ControlLayout& button1 = ControlOf(form, "Button1");
    button1_ = CreateControl(window_, L"BUTTON", Wide(button1.text), BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0,
                             Scale(button1.bounds, dpi_), kButton1, FontOf(button1.font, dpi_));
    const ControlLayout& button2 = ControlOf(form, "Button2");
    button2_ = CreateControl(window_, L"BUTTON", Wide(button2.text), BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0,
                             Scale(button2.bounds, dpi_), kButton2, FontOf(form.font, dpi_));

    memo2_ = makeMemo(ControlOf(form, "Memo2"), Memo2Lines(), kMemo2);
}

// Tab reaches the group at its chosen item (the first when none is chosen);
// the arrow keys move between the items.
void TMainForm::UpdateRadioTabStop() {
    const int chosen = std::max(0, ItemIndex());
    for (std::size_t i = 0; i < radios_.size(); ++i) {
        LONG_PTR style = ::GetWindowLongPtrW(radios_[i], GWL_STYLE);
        style = static_cast<int>(i) == chosen ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
        ::SetWindowLongPtrW(radios_[i], GWL_STYLE, style);
    }
}

HWND TMainForm::FirstControl() const {
    const int chosen = ItemIndex();
    return radios_[static_cast<std::size_t>(std::max(0, chosen))];
}

void TMainForm::Show(int showCommand) {
    RECT r;
    ::GetWindowRect(window_, &r);
    const Point at = CentredOnTheScreen({r.right - r.left, r.bottom - r.top});
    ::SetWindowPos(window_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::ShowWindow(window_, showCommand);
    ::UpdateWindow(window_);
}

int TMainForm::ItemIndex() const {
    for (std::size_t i = 0; i < radios_.size(); ++i)
        if (::SendMessageW(radios_[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
    return -1;
}

void TMainForm::ShowMessage(const Message& message) { win32::ShowMessage(message); }

ProgressWindow& TMainForm::CreateProgressWindow() {
    progress_.push_back(std::make_unique<TTranslationForm>(window_));
    progress_.back()->Show();
    return *progress_.back();
}

void TMainForm::FreeProgressWindow(ProgressWindow& window) {
    std::erase_if(progress_, [&window](const std::unique_ptr<TTranslationForm>& p) { return p.get() == &window; });
}

void TMainForm::CloseMainWindow() { ::DestroyWindow(window_); }

LRESULT CALLBACK TMainForm::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TMainForm*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TMainForm*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    try {
        return self->Handle(message, wParam, lParam);
    } catch (...) {
        ReportException();
        return 0;
    }
}

LRESULT TMainForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (code == BN_CLICKED && id == kButton1) handlers_.Button1Click();
        else if (code == BN_CLICKED && id == kButton2) handlers_.Button2Click();
        else if (code == BN_CLICKED && id >= kFirstRadio && id < kFirstRadio + static_cast<int>(radios_.size()))
            UpdateRadioTabStop();
        // IDOK and IDCANCEL (Enter and Esc with no button focused) do nothing.
        return 0;
    }
    case DM_GETDEFID: {
        // Enter presses a button only while that button has the focus.
        const HWND focus = ::GetFocus();
        if (focus == button1_ || focus == button2_) return MAKELRESULT(::GetDlgCtrlID(focus), DC_HASDEFID);
        return 0;
    }
    case WM_CTLCOLOREDIT: {
        // The memos: on the button face, like labels.
        const HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // The radio group's caption and items are black on the button face.
        const HWND control = reinterpret_cast<HWND>(lParam);
        const HDC dc = reinterpret_cast<HDC>(wParam);
        const bool group = control == radioGroup1_ ||
                           std::find(radios_.begin(), radios_.end(), control) != radios_.end();
        ::SetTextColor(dc, group ? RGB(0, 0, 0) : ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
        // A window class of our own: it keeps its focused control across
        // activations, and the first of the tab order takes the focus at first.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = ::GetFocus();
            if (focus != nullptr && ::IsChild(window_, focus)) lastFocus_ = focus;
        } else if (HIWORD(wParam) == 0) {
            ::SetFocus(lastFocus_ != nullptr && ::IsWindow(lastFocus_) ? lastFocus_ : FirstControl());
        }
        return 0;
    case WM_SYSCOMMAND:
        // Minimised, the application's window takes the utility to the task
        // bar, and the windows it owns (this one too) with it.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && owner_ != nullptr) {
            ::ShowWindow(owner_, SW_MINIMIZE);
            return 0;
        }
        return ::DefWindowProcW(window_, message, wParam, lParam);
    case WM_CLOSE:
        // The close box, the system menu, Alt+F4: during a run the window
        // closes once the run is over.
        if (handlers_.CloseQuery()) CloseMainWindow();
        return 0;
    case WM_DESTROY:
        // Owned progress windows go with it; Windows destroys them first.
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        window_ = nullptr;
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window_, message, wParam, lParam);
    }
}

}  // namespace vsk::ui::win32
