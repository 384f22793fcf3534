#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/console.h"
#ifdef _WIN32
#include "platform/windows_text.h"
#endif

namespace {

int Run(std::vector<std::string> args) {
    std::ios::sync_with_stdio(false);
    vsk::cli::SetUpStandardStreams();
    return vsk::cli::Main(args, {std::cout, std::cerr});
}

}  // namespace

#ifdef _WIN32
// The arguments as the system holds them, wide: the ANSI ones would turn a
// name beyond the ANSI code page into question marks. The file layer takes
// UTF-8 and opens by wide names.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(vsk::platform::Narrow(argv[i]));
    return Run(std::move(args));
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
