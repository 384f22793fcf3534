#include "cli/version.h"

namespace vsk::cli {

// VSK_VERSION is given to this file alone, so that a new version recompiles
// one file.
const char* Version() { return VSK_VERSION; }

const char* LicenceFile() { return VSK_LICENSE_FILE; }

}  // namespace vsk::cli
