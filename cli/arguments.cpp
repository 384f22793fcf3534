/*
 * Takes the shared options out of a command's argument list and words the problems and failures
 * that subcommands report. Option parsing goes through one template that erases what it
 * recognises, so the words left in `args` are those still to be read. A bad value comes back as
 * false with the text in `problem`, and an option that is not given leaves its optional untouched.
 * The remaining functions turn a path or a caught failure into a message, adding a hint where the
 * input looks like another kind of file.
 */
#include "cli/arguments.h"

#include "formfile/form_file_look.h"
#include "review/name_escaping.h"
#include "platform/errors.h"
#include "platform/folder_probe.h"

namespace vsk::cli {

namespace {

// Takes every "OPTION VALUE" and "OPTION=VALUE" out of `args`, giving each
// VALUE to `take`, which says what is wrong with it, or nothing.
template <class Take>
bool TakeOption(std::vector<std::string>& args, const std::string& option, const std::string& needs, Take take,
                std::string& problem) {
    // The whole list is scanned, so an option given twice reaches `take` twice and the later value
    // wins.
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        std::size_t taken = 1;
        if (args[i] == option) {
            // The word after the option is its value whatever it looks like; only the end of the
            // list counts as a missing one.
            if (i + 1 == args.size()) {
                problem = option + " needs " + needs;
                return false;
            }
            value = args[i + 1];
            taken = 2;
        } else if (args[i].starts_with(option + "=")) {
            // The extra 1 skips the "=": for "--encoding=utf-8" the value starts at 10 + 1 = 11.
            value = args[i].substr(option.size() + 1);
        } else {
            continue;
        }
        problem = take(value);
        // A refused value stays in `args`, while pairs accepted before it are already erased.
        if (!problem.empty()) return false;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + taken));
        // Steps back because the next word has moved into place i. At i = 0 the unsigned index
        // wraps round and ++i brings it back to 0: {"--code-page", "1251", "A"} becomes {"A"}, and
        // "A" is looked at next.
        --i;
    }
    return true;
}

}  // namespace

bool TakeCodePageOption(std::vector<std::string>& args, std::optional<engine::CodePage>& codePage,
                        std::string& problem) {
    return TakeOption(
        args, kCodePageOption, "a code page (1250, 1251 or 1252)",
        [&](const std::string& value) -> std::string {
            // An unknown name also empties `codePage`, so a caller must not use it after false.
            codePage = engine::ParseCodePage(value);
            if (!codePage) return "unknown code page '" + value + "' (1250, 1251 or 1252)";
            return {};
        },
        problem);
}

bool TakeEncodingOption(std::vector<std::string>& args, std::optional<engine::NamedEncoding>& encoding,
                        std::string& problem, const std::string& option) {
    const std::string known = "utf-8, utf-16le, utf-16be, cp1250, cp1251 or cp1252";
    return TakeOption(
        args, option, "an encoding (" + known + ")",
        [&](const std::string& value) -> std::string {
            encoding = engine::ParseEncodingName(value);
            if (!encoding) return "unknown encoding '" + value + "' (" + known + ")";
            return {};
        },
        problem);
}

std::string CodePageDisagreement(const std::optional<engine::CodePage>& codePage, const std::string& codePageOption,
                                 const std::optional<engine::NamedEncoding>& encoding,
                                 const std::string& encodingOption) {
    // Only an encoding of plain code page bytes can disagree: "--encoding cp1251" with
    // "--code-page 1250" gives the message, "--encoding utf-8" with it gives none.
    if (!codePage || !encoding || encoding->encoding != engine::TextEncoding::CodePageBytes ||
        encoding->codePage == *codePage)
        return {};
    return encodingOption + " " + engine::EncodingName(*encoding) + " and " + codePageOption + " " +
           engine::CodePageName(*codePage) + " disagree: a file of code page bytes has its texts in that code page";
}

bool TakeReadOptions(std::vector<std::string>& args, engine::LanguageFile::ReadOptions& read, std::string& problem) {
    // The code page goes first, and its failure leaves --encoding unparsed, so `problem` keeps the
    // first text.
    if (!TakeCodePageOption(args, read.codePage, problem) || !TakeEncodingOption(args, read.encoding, problem))
        return false;
    problem = CodePageDisagreement(read.codePage, kCodePageOption, read.encoding, kEncodingOption);
    return problem.empty();
}

bool TakeUseChangedOption(std::vector<std::string>& args) {
    // Matches the whole word only; "--use-changed=1" would stay in `args`.
    return std::erase(args, std::string(kUseChangedOption)) > 0;
}

int CheckFolder(const Command& command, Streams io, const std::string& folder) {
    if (platform::IsFolder(folder)) return 0;
    // The result is the usage status 2, which a command can return as it is.
    return UsageError(command, io, "FOLDER " + folder + " is not a folder: " + platform::WhyNotAFolder(folder));
}

std::string LanguageFileNotFoundText(const std::string& path) {
    std::string text = engine::EscapeName(path) + ": Language file not found!";
    if (platform::IsFolder(path)) text += " (that is a folder: the language file comes first, then the folder)";
    return text;
}

void SayWhatTheTextIs(Exception& e, std::string_view firstBytes) {
    // A detail set earlier is kept, and then no hint is added either.
    if (!e.detail.empty()) return;
    // Tested on the untouched bytes, before the skipping below that suits only text.
    if (formfile::LooksLikeBinaryForm(firstBytes)) {
        e.detail = "It is a binary form file, not a form's text form.";
        e.commandLineHint = "vsktrans totext makes its text form.";
        return;
    }
    // Skips a UTF-8 byte-order mark, then blanks and line ends, so "\xEF\xBB\xBF\r\n[MainForm]" is
    // still recognised by its "[". The view is a copy, so the caller's own is not moved.
    if (firstBytes.starts_with("\xEF\xBB\xBF")) firstBytes.remove_prefix(3);
    while (!firstBytes.empty() && (firstBytes.front() == ' ' || firstBytes.front() == '\r' || firstBytes.front() == '\n'))
        firstBytes.remove_prefix(1);
    if (firstBytes.starts_with("[") || firstBytes.starts_with(";")) {
        e.detail = "It looks like a language file, not a form's text form.";
        e.commandLineHint = "The language file comes first: vsktrans translate-text LANGUAGE_FILE IN OUT.";
    }
}

std::string NoFormFileText(const std::string& command, const std::string& folder) {
    return "vsktrans " + command + ": no form file (*.DFM) below " + engine::EscapeName(folder);
}

std::string FailureText(const Exception& e, const std::string& formPath) {
    const std::string message = CommandLineReportText(e);
    std::string where = formPath.empty() ? e.file : formPath;
    // A line number that counts in a temporary file: name that file too.
    if (!formPath.empty() && !e.file.empty() && e.file != formPath && message.find(e.file) == std::string::npos)
        where += " (" + e.file + ")";
    // The searches compare raw text, so escaping comes last, once over the finished line. With
    // form MAIN.DFM and a failure in $TEMP.$$$ that the message does not name, the result is
    // "MAIN.DFM ($TEMP.$$$): " and the message.
    if (where.empty() || message.find(where) != std::string::npos) return engine::EscapeName(message);
    return engine::EscapeName(where + ": " + message);
}

}  // namespace vsk::cli
