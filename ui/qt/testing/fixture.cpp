/*
 * Builds a temporary folder of small binary forms and a matching language file for tests to run
 * on. The forms are assembled byte by byte from length-prefixed strings, and both they and the
 * language file take their captions from shared tables, so the two always fit together. File
 * errors are thrown as exceptions.
 */
#include "ui/qt/testing/fixture.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "formfile/resource_header.h"
#include "formfile/value_type.h"

namespace vsk::ui::testing {

namespace {

// The length takes one byte, so `s` may hold at most 255 bytes. "Caption" becomes the byte 7 and
// its seven letters.
void ShortString(std::string& out, const std::string& s) {
    out += static_cast<char>(s.size());
    out += s;
}

void CaptionProperty(std::string& out, const std::string& caption) {
    ShortString(out, "Caption");
    out += static_cast<char>(formfile::ValueType::String);
    ShortString(out, caption);
}

}  // namespace

// The body is built first because the resource header needs its size. Each zero byte ends a list;
// leaving one out would make a reader take the next component for a property.
std::string BinaryForm(const std::string& className, const std::string& name, const std::string& caption,
                       const std::vector<FixtureComponent>& children) {
    std::string body(formfile::kSignature, sizeof formfile::kSignature);
    ShortString(body, className);
    ShortString(body, name);
    CaptionProperty(body, caption);
    body += '\0';  // end of the root's properties
    for (const FixtureComponent& c : children) {
        ShortString(body, c.className);
        ShortString(body, c.name);
        CaptionProperty(body, c.caption);
        body += '\0';  // properties
        body += '\0';  // children
    }
    body += '\0';  // the root's children
    return formfile::MakeResourceHeader(className, body.size()) + body;
}

std::string CustomerForm() {
    return BinaryForm("TCustomerForm", "CustomerForm", kCustomerCaptions[0],
                      {{"TButton", "ButtonClose", kCustomerCaptions[1]}, {"TLabel", "Label1", kCustomerCaptions[2]}});
}

std::string CustomerFormDanish() {
    return std::string("[CustomerForm]\r\n") + "CustomerForm.Caption=" + kCustomerCaptionsDanish[0] + "\r\n" +
           "ButtonClose.Caption=" + kCustomerCaptionsDanish[1] + "\r\n" + "Label1.Caption=" +
           kCustomerCaptionsDanish[2] + "\r\n";
}

std::string ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll().toStdString();
}

// A short write counts as a failure too.
void WriteFile(const QString& path, const std::string& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size()))
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Stops when there is no temporary folder, so callers check IsValid() first. Sub is made before
// the forms because WriteFile creates no folders.
VeskoFolder::VeskoFolder() {
    if (!dir_.isValid()) return;
    QDir(dir_.path()).mkdir(QStringLiteral("Sub"));
    for (const QString& form : FormFiles()) WriteFile(form, CustomerForm());
    WriteFile(LanguageFile(), CustomerFormDanish());
}

// Ends with a separator so that file names can be appended directly.
QString VeskoFolder::Path() const { return QDir::toNativeSeparators(dir_.path()) + QDir::separator(); }

}  // namespace vsk::ui::testing
