#pragma once
// The two conversions a run makes of every form file, in one place.
#include "formfile/form_file_to_text.h"

// Both conversion headers define formfile::kMaxNesting; the name is renamed
// here for the second one so that a file may use both conversions.
#define kMaxNesting kMaxTextNesting
#include "formfile/text_to_form_file.h"
#undef kMaxNesting
