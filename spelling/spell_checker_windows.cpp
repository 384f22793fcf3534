// On Windows no spelling library is built (Debian builds neither nuspell nor
// libvoikko for MinGW): spelling is said to be unavailable.
#include "spelling/spell_checker.h"

namespace vsk::spelling {

std::unique_ptr<SpellChecker> OpenSpellChecker(const engine::LanguageName&, std::string& whyNot) {
    whyNot = "spelling is not available in the Windows build";
    return nullptr;
}

}  // namespace vsk::spelling
