/*
 * Turns a translator's exchange file back into a language file for the forms of a folder. The
 * options are taken out of the arguments first, then the three operands are checked, and only then
 * is the exchange file read. The code page has to be settled before the import, which is given it
 * along with the text. What the import found is reported on the error stream after the output has
 * been committed.
 */
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/standard_streams.h"
#include "language/language_file.h"
#include "language/language_file_text.h"
#include "language/language_names.h"
#include "review/name_escaping.h"
#include "exchange/translation_import.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace vsk::cli {

int CmdImport(const std::vector<std::string>& givenArgs, Streams io) {
    const Command& self = FindCommand("import");
    std::vector<std::string> args = givenArgs;
    std::string problem;
    std::optional<engine::CodePage> codePage;
    std::optional<engine::NamedEncoding> encoding;
    if (!TakeCodePageOption(args, codePage, problem) || !TakeEncodingOption(args, encoding, problem))
        return UsageError(self, io, problem);
    std::vector<std::string> operands;
    for (const std::string& a : args) {
        // Runs after the known options have been taken out, so whatever still starts with two
        // dashes is unknown. A lone "-" passes as an operand.
        if (a.size() > 1 && a[0] == '-' && a[1] == '-') return UsageError(self, io, "unknown option " + a);
        operands.push_back(a);
    }
    if (operands.size() != 3) return UsageError(self, io, "needs FILE, the folder and OUT_LANGUAGE_FILE");
    const std::string& in = operands[0];
    const std::string& folder = operands[1];
    const std::string& outFile = operands[2];
    if (in.empty() || folder.empty() || outFile.empty())
        return UsageError(self, io, "FILE, the folder and OUT_LANGUAGE_FILE must not be empty");
    if (int status = CheckFolder(self, io, folder)) return status;
    if (int refused = CheckInputAndOutput(self, io, in, outFile, OutputKind::Text)) return refused;
    const std::string text = platform::ReadWholeFile(in, engine::kLargestLanguageFile, [](std::uint64_t size) {
        return size ? "it has " + std::to_string(size) + " bytes, more than any translation of these forms" : std::string();
    });
    // The code page: as named, else the one the output's name tells; a file
    // whose name tells none takes the one the exchange file was made in.
    if (!codePage && encoding && encoding->encoding == engine::TextEncoding::CodePageBytes) codePage = encoding->codePage;
    const exchange::ExchangeFormat format = exchange::DetectExchangeFormat(text, in);
    std::optional<engine::CodePage> recorded;
    // This early reading serves only to fetch the recorded code page; its entries are dropped, and
    // ImportTranslation is given the text itself. It is skipped when an option has already settled
    // the code page.
    if (!codePage && format == exchange::ExchangeFormat::Po) exchange::ReadExchangeEntries(text, in, format, &recorded);
    // For example, when a PO records 1250 and the output's name tells no language, 1250 is used; a
    // name that does tell one wins over the record.
    const engine::CodePage cp = codePage ? *codePage
                                : engine::LanguageOfFile(outFile) || !recorded ? engine::CodePageForLanguageFile(outFile)
                                                                               : *recorded;
    const exchange::ImportResult result = exchange::ImportTranslation(text, in, folder, cp);
    // Encoded in full before the output is opened, so a failure up to this point leaves outFile
    // unopened.
    const std::string bytes =
        engine::EncodeLanguageText(result.text, encoding.value_or(engine::NamedEncoding{}), "The language file");
    CommandOutput out(outFile, io);
    out.Write(bytes);
    out.Commit();
    for (const exchange::ImportFinding& f : result.findings)
        io.err << engine::EscapeName(in) << ":" << f.line << ": [" << f.section << "] " << f.key << ": " << f.reason
               << "\n";
    io.err << "vsktrans import: " << exchange::ExchangeFormatName(result.format) << ", " << result.translated
           << " translated, " << result.toReview << " to review, " << result.untranslated << " still to translate, "
           << result.kept << " kept, " << result.obsolete << " obsolete; " << result.findings.size() << " not as the forms have it\n";
    for (const auto& [path, message] : result.failures) io.err << engine::EscapeName(path + ": " + message) << "\n";
    // A failure here does not mean that no file was written: the language file is already in
    // place. Entries still to translate, to review or obsolete do not fail the command by
    // themselves.
    return result.failures.empty() && result.findings.empty() ? kSuccess : kFailure;
}

}  // namespace vsk::cli
