#pragma once
// A form text translated otherwise than a translation memory (another
// product's translation, the team's TMX) translates it, as CAT tools warn of
// an inconsistent translation. (Within one file the check finds them itself.)
#include <string>
#include <vector>

#include "review/translation_report.h"

namespace vsk::engine {
struct TranslatedForm;
}

namespace vsk::exchange {

class TranslationMemory;

class ConsistencyReview {
public:
    explicit ConsistencyReview(const TranslationMemory& memory) : memory_(memory) {}
    // The findings of one form's translated texts.
    std::vector<engine::Finding> Review(const engine::TranslatedForm& form) const;

private:
    const TranslationMemory& memory_;
};

}  // namespace vsk::exchange
