/*
 * Start-up steps run before the application object exists: one sets an environment variable, the
 * other a Qt attribute.
 */
#include "webengine/WebEngineSetup.h"

#include <QCoreApplication>

#include <cstdlib>
#include <unistd.h>

bool SwitchOffSandboxAsRoot()
{
    // A variable that is already set, whatever its value, is left alone.
    if (geteuid() != 0 || std::getenv("QTWEBENGINE_DISABLE_SANDBOX") != nullptr)
        return false;
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    return true;
}

void PrepareWebEngine() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }
