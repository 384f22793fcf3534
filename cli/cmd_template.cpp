#include <optional>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "language/language_file.h"
#include "language/language_file_text.h"
#include "review/language_template.h"
#include "review/name_escaping.h"
#include "review/pseudo_translation.h"
#include "exchange/translation_memory.h"
#include "platform/file_system.h"

namespace vsk::cli {

int CmdTemplate(const std::vector<std::string>& givenArgs, Streams io) {
    const Command& self = FindCommand("template");
    std::vector<std::string> args = givenArgs;
    // --code-page: the forms' texts and the old file's; --encoding: the
    // template's (UTF-8 with a byte-order mark unless named);
    // --from-encoding: the old file's, where its bytes are not to tell it.
    std::string problem;
    std::optional<engine::CodePage> codePage;
    std::optional<engine::NamedEncoding> encoding, fromEncoding;
    if (!TakeCodePageOption(args, codePage, problem) || !TakeEncodingOption(args, encoding, problem) ||
        !TakeEncodingOption(args, fromEncoding, problem, "--from-encoding"))
        return UsageError(self, io, problem);
    // The template's texts and the old file's are in the forms' code page: a
    // file of another code page's bytes could not hold them. Refused before
    // the walk, as a command that reads a language file refuses it. Where no
    // --code-page is given, the old file's code page bytes name it.
    const std::optional<engine::CodePage> fromCodePage =
        fromEncoding && fromEncoding->encoding == engine::TextEncoding::CodePageBytes
            ? std::optional<engine::CodePage>(fromEncoding->codePage)
            : std::nullopt;
    for (const std::string& disagreement :
         {CodePageDisagreement(codePage, kCodePageOption, encoding, kEncodingOption),
          CodePageDisagreement(codePage, kCodePageOption, fromEncoding, "--from-encoding"),
          CodePageDisagreement(codePage ? std::nullopt : fromCodePage, "--from-encoding", encoding, kEncodingOption)})
        if (!disagreement.empty()) return UsageError(self, io, disagreement);
    std::optional<std::string> oldFile;
    std::vector<std::string> memoryFiles;
    bool pseudo = false;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--pseudo") {
            pseudo = true;
        } else if (args[i] == "--from") {
            if (i + 1 >= args.size() || oldFile) return UsageError(self, io, "--from needs one language file");
            oldFile = args[++i];
            if (oldFile->empty()) return UsageError(self, io, "the old language file must not be empty");
        } else if (args[i] == "--memory") {
            // One file each; the option is given once per memory.
            if (i + 1 >= args.size()) return UsageError(self, io, "--memory needs a TMX, PO or language file");
            memoryFiles.push_back(args[++i]);
        } else if (args[i].size() > 1 && args[i][0] == '-' && args[i][1] == '-') {
            return UsageError(self, io, "unknown option " + args[i]);
        } else {
            operands.push_back(args[i]);
        }
    }
    if (pseudo && oldFile) return UsageError(self, io, "--pseudo makes up every value: it takes no --from");
    if (pseudo && !memoryFiles.empty()) return UsageError(self, io, "--pseudo makes up every value: it takes no --memory");
    if (operands.size() != 1) return UsageError(self, io, "needs the folder");
    if (operands[0].empty()) return UsageError(self, io, "the folder must not be empty");
    if (int status = CheckFolder(self, io, operands[0])) return status;
    // A missing old file raises its own message before anything is written.
    // One in the folder is read through the folder's hold, as the forms are.
    // Its code page, where nothing names it, is the one it records or its
    // name tells; one of code page bytes that tell neither is refused.
    platform::FileSystem& files = platform::NativeFileSystem();
    const auto held = files.HoldTree(platform::StartPath(operands[0]), false);
    std::optional<engine::LanguageFile> old;
    if (oldFile) {
        old.emplace(engine::LanguageFile::LoadForFolder(
            files, *oldFile, operands[0], engine::LanguageFile::ReadOptions{codePage, fromEncoding, false}));
        if (!codePage) codePage = old->TextCodePage();
    }
    // Where nothing names the code page: the one a template of code page
    // bytes is written in.
    if (!codePage && encoding && encoding->encoding == engine::TextEncoding::CodePageBytes)
        codePage = encoding->codePage;
    if (!codePage) codePage = engine::CodePage::Windows1252;
    // A pseudo-translation offers each form's text made longer and accented
    // in the code page, where a template offers the text itself.
    const engine::CodePage cp = *codePage;
    const engine::TemplateOffer offer = pseudo ? engine::TemplateOffer([cp](std::string_view text) {
        return engine::PseudoTranslate(text, cp);
    })
                                               : engine::TemplateOffer();
    // A translation memory: exact matches and near ones (75% and more) as suggestions.
    exchange::TranslationMemory memory;
    for (const std::string& file : memoryFiles) memory.Load(file, cp);
    const engine::TemplateMemory suggest =
        memoryFiles.empty() ? engine::TemplateMemory() : engine::TemplateMemory([&](std::string_view text) {
            std::vector<engine::MemorySuggestion> out;
            for (const exchange::MemoryMatch& m : memory.Find(text))
                out.push_back({m.unit->source, m.unit->translation, m.score, m.unit->origin});
            return out;
        });
    engine::LanguageTemplate result =
        engine::MakeLanguageTemplate(operands[0], nullptr, old ? &*old : nullptr, cp, offer, suggest);
    if (!memoryFiles.empty())
        io.err << "vsktrans template: the memory (" << memory.Size() << " translations) suggests translations for "
               << result.fromMemory << " keys\n";
    if (pseudo)
        result.text.insert(0, "; Pseudo-translation in " + engine::CodePageName(cp) +
                                  ": every value is the form's text, longer and accented, to see the windows with.\r\n");
    io.out << engine::EncodeLanguageText(result.text, encoding.value_or(engine::NamedEncoding{}), "The template");
    // The template is complete for every other form; these would stop a run.
    for (const auto& [path, message] : result.failures) io.err << engine::EscapeName(path + ": " + message) << "\n";
    // Written all the same (an old file's entries kept, as obsolete), but a
    // folder without a form is most likely not the one meant.
    if (result.forms == 0 && result.failures.empty()) {
        io.err << NoFormFileText("template", operands[0]) << "\n";
        return kFailure;
    }
    return result.failures.empty() ? kSuccess : kFailure;
}

}  // namespace vsk::cli
