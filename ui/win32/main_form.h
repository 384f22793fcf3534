#pragma once
// The main window, Windows face: it creates the controls of the layout table
// and passes their events to the core's MainFormHandlers.
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/main_form_handlers.h"
#include "ui/core/texts.h"
#include "ui/win32/translation_form.h"

namespace vsk::ui::win32 {

class TMainForm final : public MainWindow {
public:
    // `owner` is the application's window; `utilityFolder` (UTF-8, ending in
    // "\"); `dpi` the font resolution the window scales to.
    TMainForm(HINSTANCE instance, HWND owner, std::string utilityFolder, int dpi);
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // Shown centred on the screen.
    void Show(int showCommand);
    HWND Handle() const { return window_; }

    static void RegisterWindowClass(HINSTANCE instance);

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void UpdateRadioTabStop();
    HWND FirstControl() const;

    // MainWindow
    int ItemIndex() const override;
    void ShowMessage(const Message& message) override;
    ProgressWindow& CreateProgressWindow() override;
    void FreeProgressWindow(ProgressWindow& window) override;
    void CloseMainWindow() override;

    const HWND owner_;
    const int dpi_;
    MainFormHandlers handlers_;
    HWND window_ = nullptr;
    HWND label1_ = nullptr;
    HWND radioGroup1_ = nullptr;
    std::array<HWND, kLanguages.size()> radios_{};
    HWND memo1_ = nullptr;
    HWND button1_ = nullptr;
    HWND button2_ = nullptr;
    HWND memo2_ = nullptr;
    HWND lastFocus_ = nullptr;
    // Progress windows until they are freed; one left by a failed run stays
    // until the main window goes.
    std::vector<std::unique_ptr<TTranslationForm>> progress_;
};

}  // namespace vsk::ui::win32
