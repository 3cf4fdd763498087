// quorvane html --engine web: the programs themselves, as a user runs them.
#include "cli/Cli.h"
#include "tests/shared/ProgramRun.h"
#include "tests/shared/ScratchPath.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string ScriptedPage = QUORVANE_WEBENGINE_TEST_DATA "/scripted.html";

// What standard error holds besides a command's own messages: the one line
// that says the sandbox is off, where the program itself had to switch it
// off (as root, unless the environment already did).
std::string SandboxLine()
{
    const bool switchedOffByUs = geteuid() == 0 && std::getenv("QTWEBENGINE_DISABLE_SANDBOX") == nullptr;
    return switchedOffByUs ? "quorvane html: running as root, where the web engine's sandbox cannot run: it is "
                             "switched off\n"
                           : "";
}

} // namespace

// Each run is a separate process, so every case starts its own engine and the checks see the
// program exactly as a user runs it.
TEST(WebEngineCommandTest, TheWebEngineReadsThePageAfterItsScripts)
{
    // Each case pairs the arguments with the exact standard output: the web engine lists the link
    // the script made and the one added later, while the static engine lists only the served link.
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"html", "--engine", "web", "links", ScriptedPage}, "served.htm\nmade-by-script.htm?a=1&amp;b=2\nlate.htm\n"},
        {{"html", "--engine", "web", "title", ScriptedPage}, "Scripted title\n"},
        {{"html", "--engine", "web", "links", "--absolute", ScriptedPage},
         "file://" QUORVANE_WEBENGINE_TEST_DATA "/served.htm\nfile://" QUORVANE_WEBENGINE_TEST_DATA
         "/made-by-script.htm?a=1&b=2\nfile://" QUORVANE_WEBENGINE_TEST_DATA "/late.htm\n"},
        // The static engine, the default, reads the page as served.
        {{"html", "links", ScriptedPage}, "served.htm\n"},
        {{"html", "--engine", "static", "title", ScriptedPage}, "Served title\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Args));
        const TProgramRun run = RunProgram(c.Args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, c.Out);
        // Only runs whose second and third arguments are "--engine web" may carry the sandbox
        // line; static runs, including the default one without --engine, must leave standard error
        // empty.
        EXPECT_EQ(run.Err, c.Args[1] == "--engine" && c.Args[2] == "web" ? SandboxLine() : "");
    }
    // The text after the scripts, alert, confirm and prompt answered unseen.
    const TProgramRun text = RunProgram({"html", "--engine", "web", "text", ScriptedPage});
    EXPECT_EQ(text.Status, 0) << text.Err;
    // Only this one line of the text is looked for, so the rest of the page's text may change
    // without breaking the test.
    EXPECT_NE(text.Out.find("Text after scripts: false null\n"), std::string::npos) << text.Out;
}

TEST(WebEngineCommandTest, FailuresAndUsageErrorsKeepTheirStatuses)
{
    const std::string missing = QUORVANE_WEBENGINE_TEST_DATA "/missing.html";
    // A missing file ends with StatusHtmlLoadFailed, and the message names the path and the
    // system's error text; any sandbox line comes before it.
    TProgramRun run = RunProgram({"html", "--engine", "web", "title", missing});
    EXPECT_EQ(run.Status, StatusHtmlLoadFailed);
    EXPECT_EQ(run.Err, SandboxLine() + "quorvane html: cannot load " + missing + ": No such file or directory\n");
    // An unknown engine name is a usage error, and only the mention of --engine is checked, so the
    // wording of the usage text may change.
    run = RunProgram({"html", "--engine", "chrome", "title", ScriptedPage});
    EXPECT_EQ(run.Status, ExitUsage);
    EXPECT_NE(run.Err.find("--engine"), std::string::npos) << run.Err;
    // The program without the web engine says so rather than read otherwise.
    run = RunProgram(
        {"html", "--engine", "web", "title", ScriptedPage}, [] {}, QUORVANE_HTML_PROGRAM);
    // QUORVANE_HTML_PROGRAM is another program, passed as the third argument after an empty setUp;
    // it must exit with ExitUnavailable and print nothing rather than fall back to the static
    // engine.
    EXPECT_EQ(run.Status, ExitUnavailable);
    EXPECT_EQ(run.Out, "");
}

TEST(WebEngineCommandTest, NothingIsWrittenToTheUsersHome)
{
    // The folder is named after the running test and emptied before use, so nothing left from an
    // earlier run counts as written.
    const std::string home = ScratchPath("home");
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    // setUp runs in the child before the program starts, so HOME changes for the program alone;
    // with the XDG variables unset, their configuration, data, cache and state folders fall back
    // under HOME, where the test can see them.
    const TProgramRun run = RunProgram({"html", "--engine", "web", "title", ScriptedPage}, [&home] {
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CACHE_HOME");
        unsetenv("XDG_STATE_HOME");
    });
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::vector<std::string> written;
    // Any entry at all, file or folder, counts as written.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        written.push_back(entry.path().string());
    EXPECT_TRUE(written.empty()) << testing::PrintToString(written);
    std::filesystem::remove_all(home);
}

TEST(WebEngineCommandTest, OnlyTheWebEngineLoadsQtWebEngine)
{
    const struct {
        std::vector<std::string> Args;
        bool Engine;
    } cases[] = {
        {{"html", "title", ScriptedPage}, false},
        {{"html", "--engine", "web", "title", ScriptedPage}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Engine);
        // LD_DEBUG=libs makes the glibc dynamic loader report the libraries it loads on standard
        // error, which RunProgram catches.
        const TProgramRun run = RunProgram(c.Args, [] { setenv("LD_DEBUG", "libs", 1); });
        EXPECT_EQ(run.Status, 0);
        // libstdc++ is loaded in either case, so finding it proves the loader reported at all;
        // without this check, a loader that ignored LD_DEBUG would let the static case pass
        // unseen.
        ASSERT_NE(run.Err.find("libstdc++"), std::string::npos) << "the loader reported nothing";
        // With the static engine the Qt WebEngine core library must not appear among the loaded
        // libraries; with the web engine it must.
        EXPECT_EQ(run.Err.find("libQt6WebEngineCore") != std::string::npos, c.Engine);
    }
}

TEST(WebEngineCommandTest, WithoutTheWebEngineProgramTheCommandSaysWhereItComesFrom)
{
    // With quorvane-html-web installed at that path, the missing helper cannot be shown, so the
    // test is skipped then.
    if (std::filesystem::exists(QUORVANE_INSTALLED_HTML_WEB_PROGRAM))
        GTEST_SKIP() << "quorvane-html-web is installed in " << QUORVANE_INSTALLED_HTML_WEB_PROGRAM;
    const std::string folder = ScratchPath("alone");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The program is copied alone into an empty folder, so no helper program lies beside it; the
    // run must then fail with the system's error and name the package that brings the web engine.
    const std::string alone = folder + "/quorvane";
    std::filesystem::copy_file(QUORVANE_PROGRAM, alone);
    const TProgramRun run = RunProgram(
        {"html", "--engine", "web", "title", ScriptedPage}, [] {}, alone);
    EXPECT_EQ(run.Status, ExitUnavailable);
    EXPECT_EQ(run.Err, "quorvane html: cannot start quorvane-html-web (the web engine comes in the package "
                       "quorvane-webengine): No such file or directory\n");
    std::filesystem::remove_all(folder);
}
