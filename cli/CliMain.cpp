#include "cli/Cli.h"
#include "platform/FormatSettings.h"

#include <clocale>
#include <exception>
#include <iostream>
#include <new>
#include <unistd.h>

int CliMain(int argc, char** argv, THtmlRunner html)
{
    // The user's locale supplies the decimal separator, and nothing else.
    std::setlocale(LC_ALL, "");
    InitDecimalSeparatorFromLocale();
    std::setlocale(LC_NUMERIC, "C");
    // The streams' own buffers report a read error as such (badbit), where
    // the shared C buffers would make it look like the end of the input.
    std::ios::sync_with_stdio(false);
    // A tied input flushes the output before every line it reads; eval
    // flushes itself, and only before it would wait for input. Standard
    // error stays tied, so an error line follows the output before it.
    std::cin.tie(nullptr);

    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        TCliStreams io{std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) == 1};
        io.OutputIsTerminal = isatty(STDOUT_FILENO) == 1;
        return RunCliWith(args, io, html);
    } catch (const std::bad_alloc&) {
        std::cerr << "quorvane: out of memory\n";
        return ExitNoMemory;
    } catch (const std::exception& e) {
        std::cerr << "quorvane: " << e.what() << "\n";
        return ExitSoftware;
    }
}
