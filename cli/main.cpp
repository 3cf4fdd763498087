// quorvane: every command but html runs here; html runs in quorvane-html, so
// that the other commands start without the network libraries.
#include "cli/Cli.h"
#include "cli/HtmlCommand.h"

int main(int argc, char** argv) { return CliMain(argc, argv, StartHtmlProgram); }
