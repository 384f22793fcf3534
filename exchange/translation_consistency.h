#pragma once
// One form text translated two ways: across the forms of one language file,
// and against a translation memory (another product's translation, the
// team's TMX), as CAT tools warn of an inconsistent translation.
#include <map>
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
    explicit ConsistencyReview(const TranslationMemory* memory = nullptr) : memory_(memory) {}
    // The findings of one form, in the order the run visits the forms: a
    // text's first translation is the one the others are compared with.
    std::vector<engine::Finding> Review(const engine::TranslatedForm& form);

private:
    struct First {
        std::string translation, section, key;
        int line = 0;
    };
    const TranslationMemory* memory_;
    std::map<std::string, First> first_;  // form text -> its first translation (code page bytes)
};

}  // namespace vsk::exchange
