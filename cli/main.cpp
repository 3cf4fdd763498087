#include "cli/Cli.h"
#include "platform/FormatSettings.h"

#include <clocale>
#include <exception>
#include <iostream>
#include <new>
#include <unistd.h>

int main(int argc, char** argv)
{
    // The user's locale supplies the decimal separator, and nothing else.
    std::setlocale(LC_ALL, "");
    InitDecimalSeparatorFromLocale();
    std::setlocale(LC_NUMERIC, "C");
    // The streams' own buffers report a read error as such (badbit), where
    // the shared C buffers would make it look like the end of the input.
    std::ios::sync_with_stdio(false);

    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        return RunCli(args, {std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) == 1});
    } catch (const std::bad_alloc&) {
        std::cerr << "quorvane: out of memory\n";
        return ExitNoMemory;
    } catch (const std::exception& e) {
        std::cerr << "quorvane: " << e.what() << "\n";
        return ExitSoftware;
    }
}
