// quorvane-html-web: the tool with the web engine, which quorvane starts
// for "quorvane html --engine web ..." with the same arguments.
#include "cli/Cli.h"
#include "cli/HtmlCommand.h"

int main(int argc, char** argv) { return CliMain(argc, argv, RunHtmlWeb); }
