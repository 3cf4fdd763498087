// quorvane-html: the tool with the browser control, which quorvane starts
// for "quorvane html ..." with the same arguments.
#include "cli/Cli.h"
#include "cli/HtmlCommand.h"

int main(int argc, char** argv) { return CliMain(argc, argv, RunHtml); }
