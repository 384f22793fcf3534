#pragma once
// Runs vsktrans in-process for tests: exit status and both streams.
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace vsk::cli {

struct Result {
    int status;
    std::string out, err;
};

inline Result Vsktrans(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = Main(args, {out, err});
    return {status, out.str(), err.str()};
}

}  // namespace vsk::cli
