#pragma once

#include "cli/Cli.h"
#include "parser/TSyntaxExplanation.h"

#include <cstddef>
#include <string>

/// Adds "eval": evaluates each expression argument, or each line of the
/// input, as the window does, and prints one line per expression.
TCliCommand AddEvalCommand(CLI::App& app);

/// Lines of standard input longer than this many bytes are syntax errors and
/// are skipped unread: the expression length limit plus as much again for
/// blanks, which the limit does not count.
extern const std::size_t MaxInputLine;

/// The most decimal places -p takes: the digit string of a result holds 40
/// digits, so more places could not be shown.
constexpr int MaxEvalPrecision = 40;

/// How eval shows a syntax error on standard error: the expression (around
/// the place, when long), a line of "^" under the place, the message and
/// the suggestion, each line indented by two blanks.
std::string ExplanationText(const std::string& expression, const TSyntaxExplanation& explanation);

/// What "help" shows at the prompt: the language on one screen, its numbers
/// written with the given decimal separator.
std::string EvalLanguageHelp(char separator);

/// The history file of the interactive evaluator for the given values of
/// XDG_STATE_HOME and HOME (either may be null): $XDG_STATE_HOME/quorvane/history
/// when that is an absolute path, else ~/.local/state/quorvane/history;
/// empty when neither gives a place.
std::string EvalHistoryPath(const char* stateHome, const char* home);

/// The most lines the history keeps; longer lines than MaxHistoryEntry bytes
/// are not kept at all.
constexpr int MaxHistoryLines = 2000;
constexpr std::size_t MaxHistoryEntry = 4096;

/// Adds the lines of the history file at path to the history list. True when
/// they were read, or the file is empty or not there yet; otherwise says on
/// Err that the session's lines will not be saved, and returns false.
bool LoadEvalHistory(const std::string& path, TCliStreams& io);

/// Writes the lines in the history list to path, at most MaxHistoryLines,
/// creating its folder (private to the user) when missing. When it cannot be
/// written, says so on Err and returns false.
bool SaveEvalHistory(const std::string& path, TCliStreams& io);
