#pragma once
// A small Vesko installation for tests: binary form files written byte by
// byte (no converter involved) and a language file that translates them.
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace vsk::ui::testing {

struct FixtureComponent {
    std::string className;
    std::string name;
    std::string caption;
};

// A binary form file (resource header, "TPF0", the root object with a
// Caption and its children, each with a Caption).
std::string BinaryForm(const std::string& className, const std::string& name, const std::string& caption,
                       const std::vector<FixtureComponent>& children);

// The customer form in binary form and the Danish texts for it.
std::string CustomerForm();
std::string CustomerFormDanish();
// Texts before and after: what a test looks for in the rewritten file.
inline constexpr const char* kCustomerCaptions[] = {"Customer list", "Close window", "Customer name"};
inline constexpr const char* kCustomerCaptionsDanish[] = {"Kundeliste", "Luk vinduet", "Kundenavn"};

std::string ReadFile(const QString& path);
void WriteFile(const QString& path, const std::string& content);

// A temporary installation folder: forms at the top and in a subfolder,
// the Danish language file beside them.
class VeskoFolder {
public:
    VeskoFolder();
    bool IsValid() const { return dir_.isValid(); }
    // The folder as the main window's utility folder: ending in a separator.
    QString Path() const;
    QString File(const QString& relative) const { return Path() + relative; }
    QStringList FormFiles() const { return {File("CUSTOMER.DFM"), File("Sub/ORDERS.DFM")}; }
    QString LanguageFile() const { return File("VSKLANG.DK"); }

private:
    QTemporaryDir dir_;
};

}  // namespace vsk::ui::testing
