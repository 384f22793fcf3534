#pragma once
// The progress window, Windows face: a fixed dialog frame, four labels and the
// two read-only edits the run writes into. What it shows and when is the
// core's ProgressWindow.
#include <windows.h>

#include "ui/core/progress_window.h"

namespace vsk::ui::win32 {

class TTranslationForm final : public ProgressWindow {
public:
    // Created hidden, owned by `owner` (the main window), which destroys it
    // when it goes itself.
    explicit TTranslationForm(HWND owner);
    ~TTranslationForm() override;
    TTranslationForm(const TTranslationForm&) = delete;
    TTranslationForm& operator=(const TTranslationForm&) = delete;

    // Shown without being modal, centred, in front of its owner.
    void Show();
    HWND Handle() const { return window_; }

    void ProcessPendingEvents() override;

    static void RegisterWindowClass(HINSTANCE instance);

protected:
    void SetEdit1Text(const std::string& text) override;
    void SetEdit2Text(const std::string& text) override;
    void ShowMessage(const Message& message) override;

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    HWND edit1_ = nullptr;
    HWND edit2_ = nullptr;
};

}  // namespace vsk::ui::win32
