/*
 * Runs the command-line tool's eval command end to end and compares standard output, standard
 * error and exit status with fixed expectations. RunTool feeds an argument list and an input
 * string. RunOn instead hands RunCli caller-made streams, so the stream buffers defined here can
 * fill up, fail a read or count flushes. The shared TreeCases and ValueCases tables drive the
 * parser checks through the command. The history tests work on libedit's process-wide history
 * list, so each of them clears it before it ends.
 */
#include "cli/Cli.h"
#include "cli/EvalCommand.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "tests/shared/CliRun.h"
#include "tests/shared/ExpressionCases.h"
#include "tests/shared/ScratchPath.h"

#include <editline/readline.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <streambuf>

namespace {

// Every test run goes through here, so each one starts with '.' as the decimal separator, whatever
// an earlier run left behind.
TRun RunTool(const std::vector<std::string>& args, const std::string& input = "")
{
    SetDecimalSeparator('.');
    return RunQuorvane(args, input);
}

// One row of the table below. Args is the whole command line, Out the exact standard output,
// Status the exit status and Rule the label shown when the row fails.
struct EvalCase {
    std::vector<std::string> Args;
    const char* Out;
    int Status;
    const char* Rule;
};

// Each expression argument gets exactly one output line, in order, and the exit status is the
// worst one seen. The third row mixes a syntax error (1) with an evaluation error (2) and so ends
// with 2. Other rows check that a message already ending in a full stop gets no second one. They
// also check "-x 2 -a 3 -b 4 -c 5 -d 6" summing to 20. "--separator ," makes "2,5*2" read as 2.5*2
// = 5, and "--" lets "-5+3" be taken as an expression rather than an option.
TEST(EvalCommand, OneLinePerExpressionAndTheWorstStatus)
{
    const EvalCase cases[] = {
        {{"eval", "2 * (3+4)"}, "14\n", 0, "a value"},
        {{"eval", "1+1", "(1+2"}, "2\nSyntax Error\n", 1, "a syntax error gives 1"},
        {{"eval", "(1+2", "1/0", "2"}, "Syntax Error\nDivision durch 0.\n2\n", 2, "an evaluation error gives 2"},
        {{"eval", "(1E300*1E300)^2"}, "Kein negativer Ausdruck unter Wurzel erlaubt.\n", 2, "no second full stop"},
        {{"eval", "-p", "3", "2/3"}, "0.667\n", 0, "precision"},
        {{"eval", "-x", "2", "-a", "3", "-b", "4", "-c", "5", "-d", "6", "x+a+b+c+d"}, "20\n", 0, "the five variables"},
        {{"eval", "-x", "2e4932", "x"}, "2e4932 kann nicht in eine Zahl umgewandelt werden! (STD)\n", 2, "a message ending in ) is shown unchanged"},
        {{"eval", "--decimal-symbol", ",", "5/2"}, "2,5\n", 0, "decimal symbol override"},
        {{"eval", "--separator", ",", "2,5*2"}, "5\n", 0, "the platform separator"},
        {{"eval", "--convert", "--separator", ",", "2.5+0,5"}, "3\n", 0, "convert all points and commas"},
        {{"eval", "--tree", "1-2-3", "sin(x)", "1+"}, "-(1, +(2, 3))\n#(s, x)\nSyntax Error\n", 1, "trees"},
        {{"eval", "--", "-5+3"}, "-2\n", 0, "an expression that starts with -"},
    };
    for (const auto& c : cases) {
        // Names the failing row's rule in the gtest output, because the loop would otherwise
        // report only the shared EXPECT lines.
        SCOPED_TRACE(c.Rule);
        const TRun r = RunTool(c.Args);
        EXPECT_EQ(r.Out, c.Out);
        EXPECT_EQ(r.Status, c.Status);
    }
}

// The parser's tables, through the command: one argument each, one line out.
TEST(EvalCommand, RunsTheParserTables)
{
    // Each tree case is run twice, once with --tree against its tree text and once plainly against
    // its value. "--" stops option parsing, so typed text beginning with '-' still reaches the
    // parser.
    for (const TreeCase& c : TreeCases) {
        SCOPED_TRACE(c.Typed);
        EXPECT_EQ(RunTool({"eval", "--tree", "--", c.Typed}).Out, std::string(c.Tree) + "\n");
        EXPECT_EQ(RunTool({"eval", "--", c.Typed}).Out, std::string(c.Value) + "\n");
    }
    for (const ValueCase& c : ValueCases) {
        SCOPED_TRACE(c.Typed);
        // The window shows the message alone, with the full-stop rule.
        std::string shown = c.Shown;
        // A Shown text that starts with an uppercase letter and contains ": " counts as "Class:
        // message". The command prints only the part after the colon, passed through
        // MessageWithFullStop, and exits with 2. The npos test comes first, so shown[0] is never
        // read when the text has no colon.
        const std::size_t colon = shown.find(": ");
        const bool error = colon != std::string::npos && shown[0] >= 'A' && shown[0] <= 'Z';
        if (error)
            shown = MessageWithFullStop(shown.substr(colon + 2));
        const TRun r = RunTool({"eval", "--", c.Typed});
        EXPECT_EQ(r.Out, shown + "\n");
        EXPECT_EQ(r.Status, error ? 2 : 0);
    }
}

TEST(EvalCommand, ReadsLinesFromStandardInput)
{
    // The second line ends in CRLF yet still gives 6, so the carriage return does not reach the
    // parser. The final empty line is evaluated as a syntax error, which makes the status 1.
    const TRun r = RunTool({"eval"}, "1+1\n2*3\r\n\n");
    EXPECT_EQ(r.Out, "2\n6\nSyntax Error\n");
    EXPECT_EQ(r.Status, 1);
}

TEST(EvalCommand, JsonNamesTheExceptionClass)
{
    // Six arguments give only four objects because "-x" takes the next argument, "\xff", as its
    // value even after expressions. The evaluation error from "1/0" makes the status 2, even
    // though a syntax error also occurs.
    const TRun r = RunTool({"eval", "--json", "1/0", "0^(-1)-0^(-1)", "(2)*3", "1+", "-x", "\xff"});
    std::istringstream lines(r.Out);
    std::string line;
    std::vector<nlohmann::json> objects;
    while (std::getline(lines, line))
        objects.push_back(nlohmann::json::parse(line));
    // Asserted, not expected, so the indexing below never runs past the end of the vector.
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0]["error"]["class"], "Exception");
    EXPECT_EQ(objects[0]["error"]["message"], "Division durch 0");
    EXPECT_EQ(objects[1]["error"]["class"], "EInvalidOp");
    EXPECT_EQ(objects[2]["expression"], "(2)*3");
    EXPECT_EQ(objects[2]["normalized"], "(2)*3");
    EXPECT_EQ(objects[2]["tree"], "*(2, 3)");
    EXPECT_EQ(objects[2]["result"], "6");
    EXPECT_EQ(objects[3]["syntax_error"], true);
    EXPECT_TRUE(objects[3]["tree"].is_null());
    EXPECT_EQ(r.Status, 2);
}

// Beside "syntax_error", the place, the rule and the correction; beside
// "result", the value as a JSON number.
TEST(EvalCommand, JsonExplainsSyntaxErrorsAndCarriesTheValue)
{
    // Column counts from 1: in "1+2)" the unmatched ")" is the fourth character, and in "2*-3" the
    // sign is the third. A null Suggestion means the explanation must have no "suggestion" key at
    // all. Said only has to occur somewhere in the message.
    struct Case {
        const char* Typed;
        int Column;
        const char* Suggestion; // null: none
        const char* Said;
    } const cases[] = {
        {"1.0+2", 1, "1+2", "\"1.0\" is written \"1\""},
        {"2*-3", 3, "2*(-3)", "parentheses"},
        {"((1+2))", 1, "(1+2)", "one pair of parentheses"},
        {"sqrt(2)", 1, nullptr, "the functions are sin, cos, tan, ln, lg and abs"},
        {"(1+2", 1, "(1+2)", "\"(\" has no matching \")\""},
        {"1+2)", 4, "1+2", "\")\" has no matching \"(\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        const TRun r = RunTool({"eval", "--json", "--", c.Typed});
        const auto object = nlohmann::json::parse(r.Out);
        EXPECT_EQ(object["syntax_error"], true);
        const auto& e = object["explanation"];
        EXPECT_EQ(e["column"], c.Column);
        // Only a lower bound is checked, so any marked span is at least one character wide.
        EXPECT_GE(e["length"].get<int>(), 1);
        EXPECT_NE(e["message"].get<std::string>().find(c.Said), std::string::npos) << e["message"];
        if (c.Suggestion) {
            EXPECT_EQ(e["suggestion"], c.Suggestion);
        } else {
            EXPECT_FALSE(e.contains("suggestion"));
        }
        EXPECT_EQ(r.Status, 1);
    }
    // The result string is rounded for display, while "value" carries the full double. INF and NAN
    // have result strings, but their value is JSON null because JSON has no number for them. "-0"
    // is a valid value, so its object has no "explanation".
    const TRun r = RunTool({"eval", "--json", "2^0.5", "0^(-1)", "(-8)^0.5", "-0"});
    std::istringstream lines(r.Out);
    std::vector<nlohmann::json> objects;
    for (std::string line; std::getline(lines, line);)
        objects.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0]["result"], "1.41421356");
    EXPECT_EQ(objects[0]["value"].get<double>(), 1.4142135623730951);
    EXPECT_EQ(objects[1]["result"], "INF");
    EXPECT_TRUE(objects[1]["value"].is_null());
    EXPECT_EQ(objects[2]["result"], "NAN");
    EXPECT_TRUE(objects[2]["value"].is_null());
    EXPECT_EQ(objects[3]["value"].get<double>(), 0);
    EXPECT_FALSE(objects[3].contains("explanation"));
}

// --explain leaves standard output as it is and shows each syntax error on
// standard error: the expression, a caret line under the place, the rule.
TEST(EvalCommand, ExplainShowsThePlaceOnStandardError)
{
    // --explain leaves standard output as it would be without it. The caret line for "2*-3" has
    // four spaces: two of indent plus the two characters before column 3. "x y" is marked by three
    // carets across its whole length.
    const TRun r = RunTool({"eval", "--explain", "1+1", "2*-3", "x y"});
    EXPECT_EQ(r.Out, "2\nSyntax Error\nSyntax Error\n");
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err.substr(0, r.Err.find("  x y")),
              "  2*-3\n"
              "    ^\n"
              "  A sign directly after the operator \"*\" must be put in parentheses with its operand, as in (-3).\n"
              "  Suggestion: 2*(-3)\n");
    EXPECT_NE(r.Err.find("  x y\n  ^^^\n"), std::string::npos) << r.Err;
    // "1.0" is a syntax error that does have an explanation, yet without --explain nothing is
    // written to standard error.
    EXPECT_EQ(RunTool({"eval", "1.0"}).Err, "");
}

TEST(EvalCommand, TheExplanationShowsItsPlaceInAnyExpression)
{
    // longText has 202 characters. For column 101 (the '+'), the window shows 24 ones, "+*" and 46
    // twos (72 characters) between "..." marks, and the carets follow 2 + 3 + 24 = 29 spaces. For
    // column 199, the window is the last 72 characters, 131 to 202. The caret sits 2 + 3 + 68 = 73
    // columns in, and only four carets fit before the text ends.
    const std::string longText = std::string(100, '1') + "+*" + std::string(100, '2');
    struct Case {
        std::string Expression;
        TSyntaxExplanation Explanation;
        std::string Shown; // the first two lines
    } const cases[] = {
        {"1.0+2", {1, 3, "m", "1+2"}, "  1.0+2\n  ^^^\n"},
        {"", {1, 0, "m", ""}, "  \n  ^\n"},
        {"\xC3\xA4\t+\xFF", {4, 1, "m", ""}, "  \xC3\xA4?+?\n     ^\n"}, // one column per character
        {longText, {101, 2, "m", ""},
         "  ..." + std::string(24, '1') + "+*" + std::string(46, '2') + "...\n" + std::string(29, ' ') + "^^\n"},
        // The carets stop where the text stops.
        {longText, {199, 5, "m", ""}, "  ..." + std::string(72, '2') + "\n" + std::string(73, ' ') + "^^^^\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expression.substr(0, 20));
        // Calls ExplanationText directly. The message "m" must appear on its own indented line,
        // and a "Suggestion" line appears only when the suggestion is non-empty.
        const std::string text = ExplanationText(c.Expression, c.Explanation);
        EXPECT_EQ(text.substr(0, c.Shown.size()), c.Shown);
        EXPECT_NE(text.find("\n  m\n"), std::string::npos);
        EXPECT_EQ(text.find("Suggestion") != std::string::npos, !c.Explanation.Suggestion.empty());
    }
}

// A variable text that is no number is read silently as its numeric start
// or 0: eval says so once, and the results stay as they are.
TEST(EvalCommand, VariablesThatAreNoNumbersAreNamed)
{
    // A variable text that is not a number still yields status 0: eval prints the value it used
    // and warns once on standard error. With the default separator, "2,5" counts as 2.
    // --decimal-symbol "," or --convert reads it as 2.5. "Pi" and "a" (here set to 7) are accepted
    // without a warning.
    struct Case {
        std::vector<std::string> Args;
        const char* Out;
        const char* Err;
    } const cases[] = {
        {{"-x", "abc"}, "0\n", "quorvane eval: -x 'abc' is not a number; x counts as 0\n"},
        {{"-x", "12abc"}, "12\n", "quorvane eval: -x '12abc' is not a number; x counts as 12\n"},
        {{"-x", ""}, "0\n", "quorvane eval: -x '' is not a number; x counts as 0\n"},
        {{"-x", "2,5"}, "2\n", "quorvane eval: -x '2,5' is not a number; x counts as 2\n"},
        {{"-x", "2,5", "--decimal-symbol", ","}, "2,5\n", ""},
        {{"-x", "2,5", "--convert"}, "2.5\n", ""},
        {{"-x", "2.5"}, "2.5\n", ""},
        {{"-x", " -1e3"}, "-1000\n", ""},
        {{"-x", "Pi"}, "3.1415927\n", ""},
        {{"-x", "a", "-a", "7"}, "7\n", ""},
        {{"-a", "q"}, "0\n", "quorvane eval: -a 'q' is not a number; a counts as 0\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"eval"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        // Every row evaluates the expression "x", so standard output is the value x ended up with,
        // or the value of x's text where a variable other than x is set.
        args.push_back("x");
        // Each row has at least an option and its text, and Args[1] is that text.
        SCOPED_TRACE(c.Args[1]);
        const TRun r = RunTool(args);
        EXPECT_EQ(r.Out, c.Out);
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.Status, 0);
    }
}

TEST(EvalCommand, PrecisionIsWhatTheResultCanShow)
{
    // Precision is limited to 0 through 40 places. A negative value, 41 and the largest int are
    // all usage errors.
    for (const char* refused : {"-1", "41", "2147483647"}) {
        const TRun r = RunTool({"eval", "-p", refused, "1/3"});
        EXPECT_EQ(r.Status, ExitUsage) << refused;
        EXPECT_NE(r.Err.find("shows 0 to 40 decimal places"), std::string::npos) << r.Err;
    }
    // With 0 places, 2.5 prints as 2. With 40 places, 1/4 prints as 0.25, so trailing zeros are
    // not added up to the precision.
    EXPECT_EQ(RunTool({"eval", "-p", "0", "2.5"}).Out, "2\n");
    EXPECT_EQ(RunTool({"eval", "-p", "40", "1/4"}).Out, "0.25\n");
}

// help, quit and exit are words of the prompt only: piped, every line is an
// expression and gets its line of output.
TEST(EvalCommand, PromptWordsAreExpressionsInPipedInput)
{
    // In piped input these words are plain expressions and syntax errors. Reading goes on after
    // "quit", as the final 2 shows.
    const TRun r = RunTool({"eval"}, "help\nquit\nexit\n1+1\n");
    EXPECT_EQ(r.Out, "Syntax Error\nSyntax Error\nSyntax Error\n2\n");
    EXPECT_EQ(r.Status, 1);
}

TEST(EvalCommand, JsonSurvivesTextThatIsNotUtf8)
{
    // nlohmann::json::parse throws on malformed JSON or invalid UTF-8, so this checks that a stray
    // byte in the expression does not break the object.
    const TRun r = RunTool({"eval", "--json", "\xff"});
    const auto object = nlohmann::json::parse(r.Out);
    EXPECT_EQ(object["syntax_error"], true);
}

TEST(EvalCommand, UsageErrorsAreOneLine)
{
    // The empty vector runs the tool with no arguments at all. Every case must write nothing to
    // standard output and exactly one line to standard error.
    const std::vector<std::vector<std::string>> cases = {
        {"eval", "--nope"}, {"eval", "-p", "many", "1"}, {"eval", "--separator", ",,", "1"}, {"nothing"}, {},
    };
    for (const auto& args : cases) {
        const TRun r = RunTool(args);
        // The empty case is guarded because back() on an empty vector is undefined.
        EXPECT_EQ(r.Status, ExitUsage) << (args.empty() ? "" : args.back());
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    }
}

TEST(EvalCommand, HelpAndVersion)
{
    // The top-level --version and each command's --version print the same single line.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--version"}, {"eval", "--version"}, {"plot", "--version"}, {"html", "--version"}}) {
        SCOPED_TRACE(args[0]);
        const TRun r = RunTool(args);
        EXPECT_EQ(r.Out, "quorvane 1.2.1.56\n");
        EXPECT_EQ(r.Status, 0);
    }
    const TRun help = RunTool({"eval", "--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("--precision"), std::string::npos);
    EXPECT_NE(help.Out.find("8-digit constants 3.1415927 and 2.7182818"), std::string::npos);
    // Every command lists its exit statuses.
    for (const char* command : {"eval", "plot", "html"}) {
        SCOPED_TRACE(command);
        const std::string text = RunTool({command, "--help"}).Out;
        EXPECT_NE(text.find("Exit status: 0 "), std::string::npos) << text;
        EXPECT_NE(text.find("64 usage error"), std::string::npos) << text;
        EXPECT_NE(text.find("74 standard input"), std::string::npos) << text;
    }
}

TEST(EvalCommand, UsageErrorsNameWhatWasNotUnderstood)
{
    const struct {
        std::vector<std::string> Args;
        const char* Err;
    } cases[] = {
        {{"frob"}, "quorvane: unknown command 'frob'; the commands are eval, html and plot (see quorvane --help)\n"},
        {{"--nope"}, "quorvane: unknown option --nope (see quorvane --help)\n"},
        {{}, "quorvane: a command is required: eval, html or plot (see quorvane --help)\n"},
        {{"eval", "--nope"}, "quorvane eval: The following argument was not expected: --nope (see quorvane eval --help)\n"},
        {{"plot", "--frob", "-o", "a.png"}, "quorvane plot: The following argument was not expected: --frob (see quorvane plot --help)\n"},
        {{"plot"}, "quorvane plot: --output is required: the PNG file to write, or - for standard output (see quorvane plot --help)\n"},
        {{"html", "title"}, "quorvane html: a source is required: a path, an address, or - for standard input (see quorvane html --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Err);
        const TRun r = RunTool(c.Args);
        EXPECT_EQ(r.Status, ExitUsage);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, c.Err);
    }
    // An unknown name is echoed cut, however long it is.
    const TRun r = RunTool({std::string(100000, 'q')});
    EXPECT_EQ(r.Status, ExitUsage);
    EXPECT_LT(r.Err.size(), 500u);
    EXPECT_NE(r.Err.find("bytes left out"), std::string::npos) << r.Err;
}

// The separator is one byte of the expression text; the decimal symbol may
// be a few characters. Neither may read as part of a number or an operator.
TEST(EvalCommand, SeparatorAndDecimalSymbolAreChecked)
{
    // Each refused value must give one standard-error line of the form "option text: reason". A
    // separator must be exactly one ASCII byte that cannot be read as part of a number, a blank, a
    // letter or an operator. A decimal symbol may have one to four characters, counted as
    // characters rather than bytes, and a multi-byte character can still be refused as a blank.
    const struct {
        const char* Option;
        std::string Text;
        const char* Why;
    } refused[] = {
        {"--separator", "1", "may not contain a digit"},
        {"--separator", "e", "may not contain the exponent letter"},
        {"--separator", "E", "may not contain the exponent letter"},
        {"--separator", "-", "may not contain a sign"},
        {"--separator", " ", "may not contain a blank"},
        {"--separator", "\t", "may not contain a control character"},
        {"--separator", "x", "may not contain a letter"},
        {"--separator", "/", "may not contain an operator"},
        {"--separator", ",,", "must be one character"},
        {"--separator", "", "must be one character"},
        {"--separator", "\xC3\xA9", "must be a single-byte (ASCII) character; '\xC3\xA9' takes 2 bytes"},
        {"--separator", "\xff", "is not UTF-8 text"},
        {"--decimal-symbol", "", "must be one to 4 characters"},
        {"--decimal-symbol", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "must be one to 4 characters"},
        {"--decimal-symbol", "+", "may not contain a sign"},
        {"--decimal-symbol", "a0", "may not contain a letter"},
        {"--decimal-symbol", "\xC2\xA0", "may not contain a blank"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.Option) + " '" + c.Text + "'");
        const TRun r = RunTool({"eval", c.Option, c.Text, "1/4"});
        EXPECT_EQ(r.Status, ExitUsage);
        EXPECT_EQ(r.Out, "");
        // The refused text is echoed as given, even a tab or a non-UTF-8 byte, so the search uses
        // the raw bytes.
        EXPECT_NE(r.Err.find(std::string(c.Option) + " " + c.Text + ": " + c.Why), std::string::npos) << r.Err;
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    }
    const struct {
        std::vector<std::string> Args;
        const char* Out;
    } accepted[] = {
        {{"eval", "--separator", ";", "2;5*2"}, "5\n"},
        {{"eval", "--decimal-symbol", "\xC3\xA9", "1/2"}, "0\xC3\xA9"},
        {{"eval", "--decimal-symbol", "::", "1/2"}, "0::"},
    };
    // rfind(text, 0) == 0 is a starts-with test. Only the beginning of the output is compared,
    // because the digits after a multi-character decimal symbol are not fixed here.
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.Args[1] + " " + c.Args[2]);
        const TRun r = RunTool(c.Args);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Out.rfind(c.Out, 0), 0u) << r.Out;
    }
}

// A line longer than any expression is answered as a syntax error without
// being kept; the lines around it are read as usual.
TEST(EvalCommand, AnOverlongInputLineIsASyntaxError)
{
    // The second line is one character over MaxInputLine and is answered as a syntax error. The
    // third line is exactly MaxInputLine long, and "4*5" after it still gives 20, so neither long
    // line spills into the next. The last long line has no newline and is still answered.
    const std::string longLine(MaxInputLine + 1, '1');
    const std::string input = "1+1\n" + longLine + "\n" + std::string(MaxInputLine, '1').replace(0, 3, "2*3") +
                              "\n4*5\n" + longLine;
    TRun r = RunTool({"eval"}, input);
    EXPECT_EQ(r.Out, "2\nSyntax Error\nSyntax Error\n20\nSyntax Error\n");
    EXPECT_EQ(r.Status, 1);

    // In JSON, an overlong line is marked line_too_long and its expression is cut below 400 bytes.
    // The next line is still evaluated.
    r = RunTool({"eval", "--json"}, longLine + "\n2*3\n");
    std::istringstream lines(r.Out);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const auto object = nlohmann::json::parse(line);
    EXPECT_EQ(object["syntax_error"], true);
    EXPECT_EQ(object["line_too_long"], true);
    EXPECT_LT(object["expression"].get<std::string>().size(), 400u);
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(nlohmann::json::parse(line)["result"], "6");
}

TEST(EvalCommand, PrintedMessagesCutLongOperands)
{
    // 5000 sevens followed by a 'q' make an operand that fails conversion with status 2. The
    // printed message keeps its start and its tail, joined by "bytes left out", within 400 bytes.
    const std::string operand = std::string(5000, '7') + "q";
    const TRun r = RunTool({"eval", "-x", operand, "x"});
    EXPECT_EQ(r.Status, 2);
    EXPECT_LT(r.Out.size(), 400u);
    EXPECT_EQ(r.Out.rfind("777", 0), 0u) << r.Out;
    EXPECT_NE(r.Out.find("bytes left out"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("q kann nicht in eine Zahl umgewandelt werden! (STD)\n"), std::string::npos) << r.Out;
    // The JSON object carries the message whole.
    const TRun json = RunTool({"eval", "--json", "-x", operand, "x"});
    // find(operand) == 0 means the JSON message begins with the entire 5001-byte operand.
    EXPECT_EQ(nlohmann::json::parse(json.Out)["error"]["message"].get<std::string>().find(operand), 0u);
}

// EvalHistoryPath uses an absolute state folder as given. A null, empty or relative one falls back
// to .local/state under home. When home is missing or relative, the result is an empty path.
TEST(EvalCommand, TheHistoryFileFollowsTheStateFolder)
{
    const struct {
        const char* State;
        const char* Home;
        const char* Path;
    } cases[] = {
        {"/state", "/home/me", "/state/quorvane/history"},
        {nullptr, "/home/me", "/home/me/.local/state/quorvane/history"},
        {"", "/home/me", "/home/me/.local/state/quorvane/history"},
        {"relative", "/home/me", "/home/me/.local/state/quorvane/history"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(EvalHistoryPath(c.State, c.Home), c.Path);
    }
}

TEST(EvalCommand, TheHistoryFileIsBounded)
{
    const std::string folder = ScratchPath("state");
    // Removing the folder first makes SaveEvalHistory create the directories itself, which is what
    // the permissions check below needs.
    std::filesystem::remove_all(folder);
    const std::string path = folder + "/quorvane/history";
    // Adds MaxHistoryLines + 1000 entries to libedit's global list, so saving has to drop the
    // oldest 1000 or more.
    for (int i = 0; i < MaxHistoryLines + 1000; ++i)
        add_history(std::to_string(i).c_str());
    std::istringstream in;
    std::ostringstream out, err;
    TCliStreams io{in, out, err, true};
    ASSERT_TRUE(SaveEvalHistory(path, io));
    EXPECT_EQ(err.str(), "");
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // libedit's header line, then the newest lines.
    EXPECT_LE(lines.size(), static_cast<std::size_t>(MaxHistoryLines) + 1);
    EXPECT_GE(lines.size(), static_cast<std::size_t>(MaxHistoryLines) - 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::to_string(MaxHistoryLines + 999));
    // The created folder must be readable, writable and searchable by its owner only.
    EXPECT_EQ(std::filesystem::status(folder + "/quorvane").permissions(), std::filesystem::perms::owner_all);
    // The history list is process-wide, so it is emptied here so later tests do not see these
    // entries.
    clear_history();
    std::filesystem::remove_all(folder);
}

// A history file that cannot be read is reported and left as it is (saving
// would replace it by this session's lines); one that cannot be written is
// reported. A missing or empty file has no lines to lose.
TEST(EvalCommand, AHistoryThatCannotBeKeptIsReported)
{
    // Loading a missing file, a file in a missing folder or an empty file succeeds silently.
    // Loading a directory or a plain text file without libedit's format fails. Saving fails when
    // the parent is a regular file or the target is a directory.
    const std::string folder = ScratchPath("history");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/a-folder");
    std::ofstream(folder + "/foreign") << "1+1\n2+2\n";
    std::ofstream(folder + "/empty") << "";
    struct Case {
        bool Save;
        std::string Path;
        const char* Message; // empty: no message and success
    } const cases[] = {
        {false, folder + "/missing", ""},
        {false, folder + "/missing-folder/history", ""},
        {false, folder + "/empty", ""},
        {false, folder + "/a-folder",
         ": cannot read the history file {}, so this session's lines are not kept: Is a directory\n"},
        {false, folder + "/foreign",
         ": cannot read the history file {}, so this session's lines are not kept: Invalid argument\n"},
        {true, folder + "/empty/history", ": cannot save the history to {}: Not a directory\n"},
        {true, folder + "/a-folder", ": cannot save the history to {}: Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        clear_history();
        std::istringstream in;
        std::ostringstream out, err;
        TCliStreams io{in, out, err, true};
        const bool kept = c.Save ? SaveEvalHistory(c.Path, io) : LoadEvalHistory(c.Path, io);
        std::string message = c.Message;
        // "{}" in a message stands for the case's path, and the message is prefixed with the
        // command's name.
        if (const std::size_t at = message.find("{}"); at != std::string::npos)
            message = "quorvane eval" + message.replace(at, 2, c.Path);
        // Both functions return true exactly when they write no message.
        EXPECT_EQ(kept, message.empty());
        EXPECT_EQ(err.str(), message);
        EXPECT_EQ(out.str(), "");
    }
    // The unreadable file must keep its two lines, because the failed load must not lead to it
    // being overwritten.
    std::ifstream foreign(folder + "/foreign");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(foreign), {}), "1+1\n2+2\n");
    clear_history();
    std::filesystem::remove_all(folder);
}

// An output that takes the first Room characters and then fails every write.
class TFullBuffer : public std::streambuf {
public:
    explicit TFullBuffer(std::size_t room) : FRoom(room) {}
    std::string Written;

protected:
    // No put area is ever set, so every character comes here one by one. The first FRoom
    // characters are kept, and every later write returns eof, which makes the ostream set badbit.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()) || Written.size() >= FRoom)
            return traits_type::eof();
        Written += traits_type::to_char_type(c);
        return c;
    }

private:
    std::size_t FRoom;
};

// An input that yields Text and then fails to read, like a disk with a bad sector.
class TFailingInput : public std::streambuf {
public:
    explicit TFailingInput(std::string text) : FText(std::move(text)) {}

protected:
    // The first call exposes the whole text as the get area. Once that is consumed, the next call
    // throws, and std::istream turns this into badbit unless its exceptions mask asks for a
    // rethrow.
    int_type underflow() override
    {
        if (FGiven)
            throw std::runtime_error("read error");
        FGiven = true;
        setg(FText.data(), FText.data(), FText.data() + FText.size());
        return traits_type::to_int_type(FText[0]);
    }

private:
    std::string FText;
    bool FGiven = false;
};

// Like RunTool, but standard output is the caller's stream, so the returned Out is left empty and
// the test reads the stream or its buffer instead.
TRun RunOn(const std::vector<std::string>& args, std::istream& in, std::ostream& out)
{
    SetDecimalSeparator('.');
    std::ostringstream err;
    const int status = RunCli(args, {in, out, err, false});
    return {status, "", err.str()};
}

// After the first failed write, the command stops with ExitIoError and a single standard-error
// line. With room 3 and arguments "1", "22", "333", only "1\n2" is written, so "333" is never
// attempted.
TEST(EvalCommand, AnOutputThatCannotBeWrittenFailsTheCommandAtOnce)
{
    struct Case {
        const char* why;
        std::vector<std::string> args;
        std::size_t room;
        const char* written;
    } cases[] = {
        {"no room at all", {"eval", "1", "2"}, 0, ""},
        {"room for the first line only", {"eval", "1", "22", "333"}, 3, "1\n2"},
        {"a syntax error line", {"eval", "1+"}, 4, "Synt"},
        {"json", {"eval", "--json", "1"}, 0, ""},
        {"help", {"eval", "--help"}, 10, nullptr},
        {"lines of the input", {"eval"}, 3, "1\n2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string lines;
        // The 1000 numbered lines serve as input for the case that reads from standard input.
        for (int i = 1; i <= 1000; ++i)
            lines += std::to_string(i) + "\n";
        std::istringstream in(lines);
        TFullBuffer buffer(c.room);
        std::ostream out(&buffer);
        const TRun r = RunOn(c.args, in, out);
        EXPECT_EQ(r.Status, ExitIoError);
        EXPECT_EQ(r.Err.rfind("quorvane eval: cannot write standard output", 0), 0u) << r.Err;
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
        if (c.written) {
            EXPECT_EQ(buffer.Written, c.written);
        }
        // The input is left where the failed line was read.
        if (c.args.size() == 1) {
            // Only "1\n2\n" (4 bytes) has been read when the write of the second line fails, so no
            // further line is taken from the input.
            EXPECT_EQ(in.tellg(), 4);
        }
    }
}

// An output that keeps what is written and counts the flushes.
class TCountingBuffer : public std::stringbuf {
public:
    int Flushes = 0;

protected:
    // Counts every flush reaching the buffer, while stringbuf keeps the text for comparison.
    int sync() override
    {
        ++Flushes;
        return std::stringbuf::sync();
    }
};

// Into a pipe, 1000 lines cause at most two flushes. Onto a terminal, each output line is flushed,
// so at least 1000 flushes for input lines and 5 for arguments.
TEST(EvalCommand, FlushesEachLineOnlyForAPerson)
{
    struct Case {
        const char* why;
        bool terminal;
        std::vector<std::string> args;
        int mostFlushes;
        int leastFlushes;
    } cases[] = {
        {"lines of the input into a pipe", false, {"eval"}, 2, 0},
        {"arguments into a pipe", false, {"eval", "1", "2", "3", "4", "5"}, 1, 0},
        {"lines of the input onto a terminal", true, {"eval"}, 10000, 1000},
        {"arguments onto a terminal", true, {"eval", "1", "2", "3", "4", "5"}, 10000, 5},
    };
    std::string lines, expected;
    for (int i = 1; i <= 1000; ++i) {
        lines += std::to_string(i) + "+1\n";
        expected += std::to_string(i + 1) + "\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetDecimalSeparator('.');
        std::istringstream in(lines);
        TCountingBuffer buffer;
        std::ostream out(&buffer);
        std::ostringstream err;
        TCliStreams io{in, out, err, false};
        // Set after construction so the same streams can stand for a pipe or a terminal.
        io.OutputIsTerminal = c.terminal;
        EXPECT_EQ(RunCli(c.args, io), 0);
        EXPECT_EQ(buffer.str(), c.args.size() == 1 ? expected : "1\n2\n3\n4\n5\n");
        EXPECT_LE(buffer.Flushes, c.mostFlushes);
        EXPECT_GE(buffer.Flushes, c.leastFlushes);
        EXPECT_EQ(err.str(), "");
    }
}

TEST(EvalCommand, AReadErrorOfTheInputFailsTheCommand)
{
    TFailingInput failing("1+1\n2*3");
    std::istream in(&failing);
    std::ostringstream out;
    const TRun r = RunOn({"eval"}, in, out);
    // The read fails before "2*3" ends in a newline, so only the first line's result is printed
    // and the status is ExitIoError.
    EXPECT_EQ(out.str(), "2\n"); // the unfinished last line is not evaluated
    EXPECT_EQ(r.Status, ExitIoError);
    EXPECT_EQ(r.Err.rfind("quorvane eval: cannot read standard input", 0), 0u) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
}

} // namespace
