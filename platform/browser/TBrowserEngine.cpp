/*
 * Gives the engine interface its defaulted virtual destructor, defined out of line.
 */
#include "platform/browser/TBrowserEngine.h"

TBrowserEngine::~TBrowserEngine() = default;
