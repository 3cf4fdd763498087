#pragma once

#include "platform/QuorvaneVersion.h"

#include <string>

class QApplication;

/// The application title: the task bar's name and the message boxes' caption.
inline constexpr const char* kApplicationTitle = "Quorvane Expression-Evaluator";
inline constexpr const char* kApplicationName = "quorvane-evaluator";
/// The name of the desktop entry, which docks match with the running window.
inline constexpr const char* kDesktopFileName = "io.github.quorvane.Evaluator";
inline constexpr const char* kOrganisationName = "Quorvane";
inline constexpr const char* kApplicationVersion = QUORVANE_VERSION;

/// Prepares the process for the window once QApplication exists: the
/// version data and icon on the Qt application object, the decimal separator
/// from the locale Qt has adopted, the application title, and the hooks that
/// make the exception display a message box and Terminate end the event loop.
void SetUpEvaluatorApplication(QApplication& app);

/// The platform's default exception display in Qt: a critical message box
/// captioned with the caption, an error icon, one OK button and the message.
void ShowExceptionMessageBox(const std::string& caption, const std::string& message);

/// The whole program after QApplication is made: creates Form2, runs the
/// event loop and returns the process's exit code.
int RunEvaluator(QApplication& app);

/// Exit statuses of the program besides 0 (the window was closed) and 1
/// (the window could not be set up).
inline constexpr int kExitUsage = 64;     // an argument that is neither ours nor Qt's
inline constexpr int kExitNoDisplay = 69; // no display could be opened

/// The whole of main(): --help and --version without a display; then the
/// application, whose start without a usable display ends in one line on
/// standard error and kExitNoDisplay instead of Qt's abort; arguments that
/// Qt did not take are named; then RunEvaluator.
int EvaluatorMain(int argc, char** argv);
