#pragma once

#include "platform/QuorvaneExport.h"

// What a program does before it makes its application object, so that the
// web engine can run.

/// Switches the engine's sandbox off where it cannot run: as root, where
/// Chromium refuses to start with it. Elsewhere the sandbox stays on. True
/// when this call switched it off, which the program should tell its user.
QUORVANE_EXPORT bool SwitchOffSandboxAsRoot();

/// Prepares Qt for the engine (shared OpenGL contexts, which the engine's
/// views need); call before the application object is made.
QUORVANE_EXPORT void PrepareWebEngine();
