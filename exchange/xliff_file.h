#pragma once
// XLIFF 1.2, the version every CAT tool reads: a <file> per form file, a
// <trans-unit> per entry, its resname the language file's section and key.
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_document.h"
#include "exchange/translation_import.h"
#include "exchange/xml_document.h"

namespace vsk::exchange {

// Only elements and attributes XLIFF 1.2 defines, in its order. Obsolete
// entries are not written: XLIFF has no place for them.
std::string WriteXliff(const ExchangeDocument& document, const std::string& toolVersion);
std::vector<ImportedEntry> ReadXliff(std::string_view text, const std::string& name);

}  // namespace vsk::exchange
