#include "cli/EvalCommand.h"

#include "parser/TQParser.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/QuorvaneVersion.h"
#include "platform/Utf8.h"

#include <CLI/CLI.hpp>
#include <editline/readline.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>

namespace {

struct TEvalOptions {
    std::vector<std::string> Expressions;
    std::optional<int> Precision;
    std::optional<std::string> X, A, B, C, D, DecimalSymbol, Separator;
    bool Convert = false;
    bool Tree = false;
    bool Json = false;
    bool Explain = false;
};

enum class TOutcome { Evaluated, SyntaxError, Failed };

const char* const EvalName = "quorvane eval";

// The variable options and the properties they set.
struct TVariableOption {
    const char* Flag;
    std::optional<std::string> TEvalOptions::*Option;
    void (TQParser::*Set)(std::string);
};
const TVariableOption VariableOptions[] = {
    {"-x", &TEvalOptions::X, &TQParser::SetX}, {"-a", &TEvalOptions::A, &TQParser::SetA},
    {"-b", &TEvalOptions::B, &TQParser::SetB}, {"-c", &TEvalOptions::C, &TQParser::SetC},
    {"-d", &TEvalOptions::D, &TQParser::SetD},
};

nlohmann::json ExplanationJson(const TSyntaxExplanation& e)
{
    nlohmann::json json = {{"column", e.Column}, {"length", e.Length}, {"message", e.Message}};
    if (!e.Suggestion.empty())
        json["suggestion"] = e.Suggestion;
    return json;
}

class TEvaluator {
public:
    TEvaluator(const TEvalOptions& options, TCliStreams& io)
        : FOptions(options), FIo(io), FOut(io.Out), FParser(nullptr), FFlushEachLine(io.Interactive || io.OutputIsTerminal),
          FExplain(options.Explain || io.Interactive)
    {
        if (options.Precision)
            FParser.SetPrecision(*options.Precision);
        for (const TVariableOption& v : VariableOptions)
            (FParser.*v.Set)((options.*v.Option).value_or(""));
        FParser.SetOverwriteDecimalSymbol(options.DecimalSymbol.value_or(""));
        FParser.SetConvertAllColonsAndDots(options.Convert);
    }

    // One expression, one line of output; the status remembers the worst
    // outcome. False when the output failed: there is no point in going on
    // (a closed pipe would otherwise swallow all the input).
    bool Run(const std::string& expression)
    {
        FParser.SetExpression(expression);
        const bool built = FParser.CreateTree();
        nlohmann::json json;
        if (FOptions.Json) {
            json["expression"] = expression;
            json["normalized"] = FParser.Expression();
            json["tree"] = built ? nlohmann::json(TreeToText(FParser.Root())) : nlohmann::json(nullptr);
        }
        if (!built) {
            Note(TOutcome::SyntaxError);
            // Explained only when asked for: the explanation is the slow path.
            TSyntaxExplanation explanation;
            if (FOptions.Json || FExplain)
                explanation = FParser.SyntaxErrorExplanation();
            if (FOptions.Json) {
                json["syntax_error"] = true;
                json["explanation"] = ExplanationJson(explanation);
            } else {
                FOut << "Syntax Error\n";
            }
            if (FExplain)
                ExplainOnErr(ExplanationText(expression, explanation));
        } else if (FOptions.Tree && !FOptions.Json) {
            Note(TOutcome::Evaluated);
            FOut << TreeToText(FParser.Root()) << "\n";
        } else {
            try {
                const long double value = FParser.Evaluate();
                Note(TOutcome::Evaluated);
                if (FOptions.Json) {
                    json["result"] = FParser.ErgebnisString();
                    // The nearest double; JSON has no NAN or INF, which "result" names.
                    const double number = static_cast<double>(value);
                    json["value"] = std::isfinite(number) ? nlohmann::json(number) : nlohmann::json(nullptr);
                } else {
                    FOut << FParser.ErgebnisString() << "\n";
                }
            } catch (const Exception& e) {
                Note(TOutcome::Failed);
                if (FOptions.Json)
                    json["error"] = {{"class", e.ClassName()}, {"message", e.Message()}};
                else
                    FOut << Abbreviated(MessageWithFullStop(e.Message())) << "\n";
            }
        }
        if (FOptions.Json)
            WriteJsonLine(FOut, json);
        return Delivered();
    }

    // A line too long to be an expression: its start was read, the rest
    // skipped. It is a syntax error, and one output line like any other.
    bool RunOverlong(std::string start)
    {
        Note(TOutcome::SyntaxError);
        start.resize(AbbreviatedHead(start));
        start += "[... the rest of a line longer than " + std::to_string(MaxInputLine) + " bytes left out ...]";
        const TSyntaxExplanation explanation{1, 0, "The line is longer than " + std::to_string(MaxInputLine) +
                                                       " bytes, more than an expression can be.", ""};
        if (FOptions.Json)
            WriteJsonLine(FOut, {{"expression", start}, {"normalized", nullptr}, {"tree", nullptr}, {"syntax_error", true},
                                 {"line_too_long", true}, {"explanation", ExplanationJson(explanation)}});
        else
            FOut << "Syntax Error\n";
        if (FExplain)
            ExplainOnErr("  " + explanation.Message + "\n");
        return Delivered();
    }

    // Says once on Err which variable texts the parser does not read as
    // numbers: it takes their numeric start, or 0, without a word.
    void NoteVariablesThatAreNoNumbers()
    {
        FParser.InitLandDot();
        static const char* const names[] = {"x", "a", "b", "c", "d", "pi", "e"};
        for (const TVariableOption& v : VariableOptions) {
            const std::optional<std::string>& text = FOptions.*v.Option;
            if (!text || ReadsWhollyAsNumber(*text, FParser.LandDot(), FOptions.Convert) ||
                std::any_of(std::begin(names), std::end(names), [&](const char* n) { return SameTextAscii(*text, n); }))
                continue;
            FIo.Err << EvalName << ": " << v.Flag << " '" << Abbreviated(*text) << "' is not a number; ";
            try {
                FIo.Err << (v.Flag + 1) << " counts as " << FParser.LongDoubleToStr(FParser.StrToLongDouble(*text)) << "\n";
            } catch (const Exception& e) {
                FIo.Err << "reading it fails: " << Abbreviated(e.Message()) << "\n";
            }
        }
        FIo.Err.flush();
    }

    // A person reading a terminal or typing the input sees each line as it
    // is made. Elsewhere the lines collect in the stream's buffer, which is
    // written when it is full; a write that failed leaves the stream bad at
    // once, so a closed pipe still stops the command within one buffer.
    bool Delivered()
    {
        if (FFlushEachLine || !FOut.good())
            return OutputWritten(FIo, EvalName);
        return true;
    }

    int Status() const
    {
        return FIo.OutputFailed ? ExitIoError
               : FFailed        ? StatusEvalFailed
               : FSyntaxError   ? StatusEvalSyntaxError
                                : StatusOk;
    }

private:
    // The explanation follows the line it explains: what Out holds back goes first.
    void ExplainOnErr(const std::string& text)
    {
        if (FOut.good())
            FOut.flush();
        FIo.Err << text;
        FIo.Err.flush();
    }

    void Note(TOutcome outcome)
    {
        FFailed |= outcome == TOutcome::Failed;
        FSyntaxError |= outcome == TOutcome::SyntaxError;
    }

    const TEvalOptions& FOptions;
    TCliStreams& FIo;
    std::ostream& FOut;
    TQParser FParser;
    const bool FFlushEachLine;
    const bool FExplain;
    bool FFailed = false;
    bool FSyntaxError = false;
};

// Why c cannot be part of a decimal symbol, or null when it can: it must not
// read as part of a number, an operator, a name or a blank.
const char* RefusedSymbolCharacter(char32_t c)
{
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
        return "a control character";
    if (c == ' ' || c == 0xA0)
        return "a blank";
    if (c >= '0' && c <= '9')
        return "a digit";
    if (c == '+' || c == '-')
        return "a sign";
    if (c == 'e' || c == 'E')
        return "the exponent letter";
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return "a letter, which names use";
    if (c == '*' || c == '/' || c == '^' || c == '(' || c == ')' || c == '#')
        return "an operator";
    return nullptr;
}

// The characters of a UTF-8 text; false when it is not UTF-8.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& characters)
{
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8Character(std::string_view(text).substr(i), c);
        if (length == 0)
            return false;
        characters.push_back(c);
        i += length;
    }
    return true;
}

constexpr std::size_t MaxDecimalSymbolCharacters = 4;

// The reason a --separator or --decimal-symbol text is refused, or empty.
std::string SymbolProblem(const std::string& text, bool separator)
{
    std::vector<char32_t> characters;
    if (!DecodeUtf8(text, characters))
        return "is not UTF-8 text";
    if (separator && characters.size() != 1)
        return "must be one character";
    if (characters.empty() || characters.size() > MaxDecimalSymbolCharacters)
        return "must be one to " + std::to_string(MaxDecimalSymbolCharacters) + " characters";
    // The platform's separator is one byte of the expression text.
    if (separator && text.size() != 1)
        return "must be a single-byte (ASCII) character; '" + text + "' takes " + std::to_string(text.size()) +
               " bytes";
    for (const char32_t c : characters)
        if (const char* why = RefusedSymbolCharacter(c))
            return std::string("may not contain ") + why;
    return {};
}

volatile std::sig_atomic_t InterruptedPrompt = 0;

// Expressions hold no file names: Tab completes nothing and inserts nothing.
char** NoCompletion(const char*, int, int)
{
    rl_attempted_completion_over = 1;
    return nullptr;
}

extern "C" void OnPromptInterrupt(int) { InterruptedPrompt = 1; }

// What a person at the prompt may type besides expressions.
enum class TPromptCommand { None, Help, Leave };

TPromptCommand PromptCommand(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t");
    if (first == std::string::npos)
        return TPromptCommand::None;
    const std::string_view word = std::string_view(line).substr(first, last + 1 - first);
    if (SameTextAscii(word, "help"))
        return TPromptCommand::Help;
    if (SameTextAscii(word, "quit") || SameTextAscii(word, "exit"))
        return TPromptCommand::Leave;
    return TPromptCommand::None;
}

// The prompt of a person at a terminal: line editing, history kept across
// runs, Ctrl-C abandons the line, Ctrl-D (or quit, exit) ends.
int RunInteractive(TEvaluator& evaluator, TCliStreams& io)
{
    // Expressions are no file names: Tab is an ordinary character.
    rl_initialize();
    rl_attempted_completion_function = NoCompletion;
    rl_catch_signals = 0;
    std::string history = EvalHistoryPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    stifle_history(MaxHistoryLines);
    // Saving writes the whole file anew: a file that could not be read
    // would lose its lines, so it is left as it is.
    if (!history.empty() && !LoadEvalHistory(history, io))
        history.clear();
    struct sigaction action {}, previous {};
    action.sa_handler = OnPromptInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous); // no SA_RESTART: the read returns
    io.Err << "quorvane " QUORVANE_VERSION ": type an expression, help for the language, quit or Ctrl-D to leave\n";
    io.Err.flush();
    for (;;) {
        InterruptedPrompt = 0;
        char* line = readline("> ");
        if (!line && InterruptedPrompt) {
            io.Out << std::endl;
            continue;
        }
        if (!line) {
            io.Out << std::endl;
            break;
        }
        std::unique_ptr<char, decltype(&std::free)> owned(line, &std::free);
        const std::string text = line;
        if (text.find_first_not_of(" \t") == std::string::npos)
            continue;
        if (text.size() <= MaxHistoryEntry)
            add_history(line);
        if (const TPromptCommand command = PromptCommand(text); command == TPromptCommand::Leave) {
            break;
        } else if (command == TPromptCommand::Help) {
            io.Out << EvalLanguageHelp(DecimalSeparator());
            if (!OutputWritten(io, EvalName))
                break;
            continue;
        }
        const bool written = text.size() > MaxInputLine ? evaluator.RunOverlong(text.substr(0, MaxEchoedText))
                                                        : evaluator.Run(text);
        if (!written)
            break;
    }
    sigaction(SIGINT, &previous, nullptr);
    if (!history.empty())
        SaveEvalHistory(history, io);
    // A person saw every result: only an output that failed is an error; a
    // history that was not kept is only reported.
    return io.OutputFailed ? ExitIoError : StatusOk;
}

int RunEval(const TEvalOptions& options, TCliStreams& io)
{
    if (options.Separator) {
        if (const std::string why = SymbolProblem(*options.Separator, true); !why.empty())
            return UsageError(io, EvalName, "--separator " + Abbreviated(*options.Separator) + ": " + why);
    }
    if (options.DecimalSymbol) {
        if (const std::string why = SymbolProblem(*options.DecimalSymbol, false); !why.empty())
            return UsageError(io, EvalName, "--decimal-symbol " + Abbreviated(*options.DecimalSymbol) + ": " + why);
    }
    if (options.Precision && (*options.Precision < 0 || *options.Precision > MaxEvalPrecision))
        return UsageError(io, EvalName, "--precision " + std::to_string(*options.Precision) + ": the result shows 0 to " +
                                            std::to_string(MaxEvalPrecision) + " decimal places");
    if (options.Separator)
        SetDecimalSeparator((*options.Separator)[0]);
    TEvaluator evaluator(options, io);
    evaluator.NoteVariablesThatAreNoNumbers();
    if (!options.Expressions.empty()) {
        for (const std::string& e : options.Expressions)
            if (!evaluator.Run(e))
                break;
        return evaluator.Status();
    }
    if (io.Interactive)
        return RunInteractive(evaluator, io);
    // One buffer for every line; its pages are touched only as far as a line reaches.
    const std::unique_ptr<char[]> buffer(new char[MaxInputLine + 1]);
    for (;;) {
        // Never wait for input with results still held back: whoever
        // feeds the lines one at a time waits for their results.
        if (io.In.rdbuf()->in_avail() <= 0 && !OutputWritten(io, EvalName))
            break;
        // errno is cleared before each read, so a read error keeps its own reason.
        errno = 0;
        io.In.getline(buffer.get(), static_cast<std::streamsize>(MaxInputLine + 1));
        const std::size_t read = static_cast<std::size_t>(io.In.gcount());
        if (io.In.bad() || (io.In.fail() && read == 0))
            break;
        bool written = false;
        if (io.In.fail()) {
            // Longer than any expression: the rest of the line is skipped, not kept.
            io.In.clear();
            io.In.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            if (io.In.bad())
                break;
            written = evaluator.RunOverlong(std::string(buffer.get(), MaxEchoedText));
        } else {
            std::string line(buffer.get(), io.In.eof() ? read : read - 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            written = evaluator.Run(line);
        }
        if (!written || io.In.eof())
            break;
    }
    if (io.In.bad()) {
        const int error = errno;
        // The results before the failure go out before its report.
        OutputWritten(io, EvalName);
        ReportIoError(io, EvalName, "cannot read standard input", error);
        return ExitIoError;
    }
    return evaluator.Status();
}

} // namespace

TCliCommand AddEvalCommand(CLI::App& app)
{
    auto options = std::make_shared<TEvalOptions>();
    CLI::App* eval = app.add_subcommand("eval", "Evaluate expressions (arguments, or one per line of standard input)");
    AddVersionFlag(*eval);
    eval->add_option("-p,--precision", options->Precision,
                     "Decimal places of the result (Precision, default 8): 0 to " + std::to_string(MaxEvalPrecision));
    for (const TVariableOption& v : VariableOptions)
        eval->add_option(v.Flag, (*options).*v.Option, std::string("Text of the variable ") + (v.Flag + 1));
    eval->add_option("--decimal-symbol", options->DecimalSymbol, "Decimal symbol instead of the locale's (OverwriteDecimalSymbol): one to four characters, no digit, letter, sign, operator or blank");
    eval->add_flag("--convert", options->Convert, "Treat every '.' and ',' as the decimal symbol (ConvertAllColonsAndDots)");
    eval->add_option("--separator", options->Separator, "The platform's decimal separator, instead of the locale's: one ASCII character, no digit, letter, sign, operator or blank");
    eval->add_flag("--tree", options->Tree, "Print the tree, operator(First, Second), instead of the value");
    eval->add_flag("--json", options->Json, "One JSON object per expression");
    eval->add_flag("--explain", options->Explain,
                   "For each syntax error, show on standard error where and why, and a correction where there is one");
    eval->add_option("expression", options->Expressions, "Expressions to evaluate (use -- before one that starts with -)");
    eval->footer("Standard input is read a line at a time; a line longer than " + std::to_string(MaxInputLine) +
                 " bytes is a syntax error. pi and e are the 8-digit constants 3.1415927 and 2.7182818.\n" +
                 ExitStatusHelp("0 every expression evaluated, 1 one was a syntax error (and none failed), 2 an "
                                "evaluation failed"));
    return {eval, [options](TCliStreams& io) { return RunEval(*options, io); }};
}

const std::size_t MaxInputLine = 2 * TQParser::MaxExpressionLength;

std::string ExplanationText(const std::string& expression, const TSyntaxExplanation& e)
{
    // The characters of the expression as a terminal shows them, one column
    // each: bytes that are no UTF-8 and control characters become "?".
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < expression.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8Character(std::string_view(expression).substr(i), c);
        const bool printable = length != 0 && c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
        shown.push_back(printable ? expression.substr(i, length) : "?");
        i += std::max<std::size_t>(length, 1);
    }
    // A long expression is shown around the place at fault.
    constexpr std::size_t width = 72, before = 24;
    const std::size_t n = shown.size();
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(e.Column, 1) - 1), n);
    std::size_t begin = n <= width ? 0 : (at > before ? at - before : 0);
    const std::size_t end = std::min(n, begin + width);
    if (n > width && end - begin < width)
        begin = n - width;
    std::string line = "  " + std::string(begin > 0 ? "..." : "");
    for (std::size_t k = begin; k < end; ++k)
        line += shown[k];
    if (end < n)
        line += "...";
    // At least one mark, none past the part shown.
    const std::size_t length = static_cast<std::size_t>(std::max(e.Length, 0));
    const std::size_t marks = std::max<std::size_t>(std::min(length, end > at ? end - at : 0), 1);
    const std::size_t indent = (begin > 0 ? 3 : 0) + at - std::min(at, begin);
    std::string text = line + "\n  " + std::string(indent, ' ') + std::string(marks, '^') + "\n";
    text += "  " + e.Message + "\n";
    if (!e.Suggestion.empty())
        text += "  Suggestion: " + Abbreviated(e.Suggestion) + "\n";
    return text;
}

std::string EvalLanguageHelp(char separator)
{
    const std::string p(1, separator);
    return "Numbers    as the parser writes them: 3, 0" + p + "5, 1E20 (not 1" + p + "0, " + p + "5, 1e20, +3);\n"
           "           at most 15 significant digits; below 0" + p + "0001 as a quotient, 1/100000\n"
           "Operators  + - * / ^ and mod; ^ groups to the right: 2^3^2 is 2^9\n"
           "Functions  sin cos tan (radians) ln lg abs: sin(x), or sin x\n"
           "Constants  pi 3" + p + "1415927 and e 2" + p + "7182818 (8 digits)\n"
           "Variables  x a b c d, set with -x -a -b -c -d (empty: 0)\n"
           "Rules that differ from school arithmetic:\n"
           "  a sign after an operator needs parentheses: 2*(-3), 2^(-1)\n"
           "  one pair of parentheses per part: (1+2), not ((1+2))\n"
           "  products are written with *: 2*pi, not 2pi\n"
           "  after the first / of a product, the factors divide: 8/4*2 is 8/(4/2)\n"
           "Results    rounded to 8 decimal places (-p sets them); errors are German,\n"
           "           such as \"Division durch 0\"\n"
           "Commands   help; quit or exit (or Ctrl-D) to leave; Ctrl-C abandons a line\n";
}

std::string EvalHistoryPath(const char* stateHome, const char* home)
{
    // Relative paths in XDG variables are to be ignored.
    if (stateHome && stateHome[0] == '/')
        return std::string(stateHome) + "/quorvane/history";
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/quorvane/history";
    return {};
}

bool LoadEvalHistory(const std::string& path, TCliStreams& io)
{
    // libedit's history calls return the error number, or 0.
    const int error = read_history(path.c_str());
    if (error == 0 || error == ENOENT)
        return true;
    // libedit refuses an empty file, which has no lines to lose.
    std::error_code sizeError;
    if (std::filesystem::is_regular_file(path, sizeError) && std::filesystem::file_size(path, sizeError) == 0)
        return true;
    ReportIoError(io, EvalName, "cannot read the history file " + Abbreviated(path) + ", so this session's lines are not kept", error);
    return false;
}

bool SaveEvalHistory(const std::string& path, TCliStreams& io)
{
    // A folder that cannot be made fails the write below, which reports it.
    std::error_code folderError;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!std::filesystem::exists(folder, folderError)) {
        std::filesystem::create_directories(folder, folderError);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, folderError);
    }
    stifle_history(MaxHistoryLines);
    int error = write_history(path.c_str());
    if (error == 0)
        error = history_truncate_file(path.c_str(), MaxHistoryLines);
    if (error == 0)
        return true;
    ReportIoError(io, EvalName, "cannot save the history to " + Abbreviated(path), error);
    return false;
}
