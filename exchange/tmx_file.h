#pragma once
// TMX 1.4b, the translation memory every CAT tool exchanges: a <tu> per
// translated entry with its source and target segments.
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_document.h"
#include "exchange/translation_import.h"

namespace vsk::exchange {

std::string WriteTmx(const ExchangeDocument& document, const std::string& toolVersion);
// Source and translation of each unit, in English and the first other language.
std::vector<ImportedEntry> ReadTmx(std::string_view text, const std::string& name);

}  // namespace vsk::exchange
