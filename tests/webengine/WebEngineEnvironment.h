#pragma once

// The application object the web engine needs, made once for a test
// program (including this header registers it): off-screen, so no display is needed, and with the sandbox
// switched off where it cannot run (as root, as in CI).

#include "webengine/WebEngineSetup.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

class TWebEngineEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        SwitchOffSandboxAsRoot();
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        PrepareWebEngine();
        FApplication = std::make_unique<QApplication>(FArgc, FArgv);
    }

    void TearDown() override { FApplication.reset(); }

private:
    int FArgc = 1;
    char FName[16] = "webengine_tests";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<QApplication> FApplication;
};

/// Registered once for the whole program, however many tests include this.
inline testing::Environment* const WebEngineEnvironment =
    testing::AddGlobalTestEnvironment(new TWebEngineEnvironment);

