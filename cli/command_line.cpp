/*
 * Brings a command's arguments into the one shape the commands parse: options first, each value as
 * an argument of its own, then the operands. CmdToBinary, for one, looks for --into at the front
 * only. Mistakes that can be judged from the command's table row are reported here, with a
 * suggestion where one known name is clearly meant; too few operands are left to the command.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <string_view>

#include "review/name_escaping.h"

namespace vsk::cli {
namespace {

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h" || a == "/?"; }

// An option, not an operand: "-" alone is standard input or output.
bool LooksLikeOption(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

// Letters inserted, deleted, replaced or two neighbours swapped.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b, so the first
    // row and column are pure insertions and deletions.
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours count as one slip instead of two replacements: "chekc" is 1
            // away from "check".
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

}  // namespace

std::string Closest(std::string_view given, const std::vector<std::string>& known) {
    std::string best;
    std::size_t bestDistance = 0;
    bool tie = false;
    for (const std::string& k : known) {
        // The limits below grow with the name: one slip needs a name of at least 3 letters, two
        // need at least 6. An exact match is passed over, as there is nothing to suggest.
        const std::size_t distance = EditDistance(given, k);
        // Close enough to be a slip of the fingers, not another word.
        if (distance == 0 || distance > 2 || distance * 3 > k.size()) continue;
        if (best.empty() || distance < bestDistance) {
            best = k;
            bestDistance = distance;
            tie = false;
        } else if (distance == bestDistance) {
            // Two names equally near give no suggestion by distance, and the search by beginning
            // still follows. A nearer name found later clears the tie.
            tie = true;
        }
    }
    if (!best.empty() && !tie) return best;
    // The beginning of exactly one name: "trans" for translate-text.
    std::string prefixed;
    if (given.size() >= 3)
        for (const std::string& k : known)
            if (k.starts_with(given) && k != given) {
                if (!prefixed.empty()) return {};
                prefixed = k;
            }
    return prefixed;
}

// The result starts with a blank, or is empty, so callers append it to their message as it is.
std::string DidYouMean(std::string_view given, const std::vector<std::string>& known) {
    const std::string closest = Closest(given, known);
    return closest.empty() ? std::string() : " (did you mean " + closest + "?)";
}

bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        // After "--" a word like -h is a file name, not a request for help.
        if (a == "--") return false;
        if (IsHelp(a)) return true;
    }
    return false;
}

// Returns false with `problem` set at the first mistake; `normalized` is written only on success.
bool NormalizeArguments(const Command& command, const std::vector<std::string>& args, std::vector<std::string>& normalized,
                        std::string& problem) {
    std::vector<std::string> options, operands;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnd || !LooksLikeOption(a)) {
            // An operand such as -x.txt after "--" becomes ./-x.txt, so the command does not take
            // it for an option later. A lone "-" stays as it is and still means standard input or
            // output.
            operands.push_back(optionsEnd && LooksLikeOption(a) ? "./" + a : a);
            continue;
        }
        if (a == "--") {
            optionsEnd = true;
            continue;
        }
        // Only the first "=" separates, so a value may contain more of them: "--code-page=850"
        // becomes "--code-page" and "850".
        const std::size_t equals = a.find('=');
        const std::string name = a.substr(0, equals);
        const Option* option = nullptr;
        for (const Option& o : command.options)
            if (name == o.name) option = &o;
        if (!option) {
            std::vector<std::string> known;
            for (const Option& o : command.options) known.push_back(o.name);
            known.push_back("--help");
            problem = "unknown option " + name + DidYouMean(name, known);
            if (known.size() == 1) problem += " (" + std::string(command.name) + " takes no options)";
            return false;
        }
        options.push_back(name);
        if (!option->value) {
            if (equals != std::string::npos) {
                problem = name + " takes no value";
                return false;
            }
            continue;
        }
        if (equals != std::string::npos) {
            options.push_back(a.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value whatever it looks like, even if it begins
            // with "-".
            options.push_back(args[++i]);
        } else {
            problem = name + " needs " + option->value;
            // The values it can be, where they are few.
            const std::string words = option->completes;
            // These three words name a kind of value; other entries are the values themselves,
            // separated by blanks.
            if (!words.empty() && words != "file" && words != "folder" && words != "finding-kinds") {
                std::string list = words;
                // Each blank becomes a comma and a blank; stepping on by 2 passes the new blank,
                // which would otherwise be found again without end.
                for (std::size_t at = 0; (at = list.find(' ', at)) != std::string::npos; at += 2) list.replace(at, 1, ", ");
                problem += " (" + list + ")";
            }
            return false;
        }
    }
    // More operands than the usage names: said as coreutils says it, where
    // each command's own message would only name what it needs.
    std::size_t taken = 0;
    // Counts the words of the usage: "LANGUAGE_FILE IN OUT" gives 3, so operands[3] is the first
    // one too many. Blanks in a row are not counted as words.
    for (std::string_view usage = command.usage; !usage.empty();) {
        const std::size_t blank = usage.find(' ');
        if (blank != 0) ++taken;
        usage.remove_prefix(blank == std::string_view::npos ? usage.size() : blank + 1);
    }
    if (operands.size() > taken) {
        problem = "extra operand '" + engine::EscapeName(operands[taken]) + "'";
        return false;
    }
    normalized = std::move(options);
    normalized.insert(normalized.end(), operands.begin(), operands.end());
    return true;
}

}  // namespace vsk::cli
