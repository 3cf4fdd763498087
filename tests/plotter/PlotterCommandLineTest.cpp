/*
 * Checks the plotter program's command line against the quorvane command line and checks the pure
 * parts it uses: argument parsing with its exit statuses and messages, and the CurveCheck helpers
 * the window uses to check and trace rows. RunPlotter starts the built program through the shell
 * with no display, while RunPlotterCommandLine is called in-process with string streams. The
 * fixture gives each test an empty scratch folder and removes it afterwards.
 */
#include "plotter/CurveCheck.h"
#include "plotter/PlotterCommandLine.h"
#include "tests/shared/CliRun.h"
#include "tests/shared/ScratchPath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

// The data folder comes from the environment; when the variable is unset it is empty and the form
// paths become absolute paths under the root.
const std::string Data = std::getenv("QUORVANE_TEST_DATA") ? std::getenv("QUORVANE_TEST_DATA") : "";

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
    // size check on the picture then catches.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs the built plotter as a user would, with no display at all; standard
// output and error go to the file out.
int RunPlotter(const std::string& arguments, const std::string& out)
{
    // Removing DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM leaves the program no display to open,
    // so any run that tries to create a window fails here. QUORVANE_PLOTTER is a string literal
    // joined to the command at compile time.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" QUORVANE_PLOTTER "' " +
                                arguments + " >'" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    // A program ended by a signal gives -1, which no expected status equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PlotterCommandLine : public testing::Test {
protected:
    PlotterCommandLine() { std::filesystem::create_directories(Folder); }
    ~PlotterCommandLine() override { std::filesystem::remove_all(Folder); }
    // Each test gets its own folder from ScratchPath; it is created before the test body and
    // removed with all its files afterwards.
    std::string Folder = ScratchPath("plotter");
};

// The plotter's export and the command line make the same file, byte for
// byte, with and without axis numbers, also when a line or the drawing
// fails, and end with the same status.
TEST_F(PlotterCommandLine, ExportWritesWhatQuorvanePlotWrites)
{
    // Three forms, each without and with labels, giving six runs; no-width.qplot makes the drawing
    // fail, and both programs must still write the same file and end with the same status.
    for (const char* name : {"three-curves.qplot", "small-window.qplot", "no-width.qplot"})
        for (const bool labels : {false, true}) {
            SCOPED_TRACE(std::string(name) + (labels ? " --labels" : ""));
            const std::string form = Data + "/" + name;
            const std::string plotter = Folder + "/plotter.png", cli = Folder + "/cli.png";
            const int status = RunPlotter("--export '" + plotter + "' " + (labels ? "--labels '" : "'") + form + "'",
                                          Folder + "/out.txt");
            std::vector<std::string> args = {"plot", "--form", form, "-o", cli};
            if (labels)
                args.push_back("--labels");
            const TRun run = RunQuorvane(args);
            // On a mismatch, both programs' output is printed to show which one failed.
            EXPECT_EQ(status, run.Status) << Contents(Folder + "/out.txt") << run.Err;
            const std::string picture = Contents(plotter);
            // More than 8 bytes means something beyond the PNG signature was written, so two empty
            // or missing files cannot count as equal.
            ASSERT_GT(picture.size(), 8u);
            EXPECT_TRUE(picture == Contents(cli));
        }
}

TEST_F(PlotterCommandLine, HelpAndVersionNeedNoDisplay)
{
    const std::string out = Folder + "/out.txt";
    EXPECT_EQ(RunPlotter("--help", out), 0);
    EXPECT_NE(Contents(out).find("--export"), std::string::npos) << Contents(out);
    EXPECT_EQ(RunPlotter("--version", out), 0);
    // The version is printed on its own line, with nothing else in the output.
    EXPECT_EQ(Contents(out), "quorvane-plotter 1.2.1.56\n");
}

// Errors name the file, and the line for bad form text; a picture that
// cannot be written names the output.
TEST_F(PlotterCommandLine, ErrorsNameTheFileAndTheLine)
{
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--export", Folder + "/a.png", Folder + "/missing.qplot"}, PlotterUsage,
         "Cannot read " + Folder + "/missing.qplot: No such file or directory"},
        {{"--export", Folder + "/a.png", Data + "/bad-line.qplot"}, PlotterUsage,
         Data + "/bad-line.qplot: Line 4: Property Gird does not exist"},
        {{"--export", Folder + "/a.png", Folder}, PlotterUsage, "it is a folder"},
        {{"--export", Folder + "/no/such/folder/a.png", Data + "/three-curves.qplot"}, PlotterIoError,
         Folder + "/no/such/folder/a.png"},
        {{"--export", Folder + "/a.jpg", Data + "/three-curves.qplot"}, PlotterUsage, "must end in .png"},
        {{"--export", Folder + "/a.png"}, PlotterUsage, "--export needs the plot FILE"},
        {{"--colour", "1"}, PlotterUsage, "--colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::ostringstream out, err;
        TPlotterArguments parsed;
        // A status in the optional means the program ends with it; the empty optional is kept for
        // starting the window.
        EXPECT_EQ(RunPlotterCommandLine(c.args, out, err, parsed), std::optional<int>(c.status));
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // Every error message starts with the program's name and a colon.
        EXPECT_EQ(err.str().rfind("quorvane-plotter: ", 0), 0u) << err.str();
    }
    // No case, not even the ones that read a good plot, leaves a.png behind.
    EXPECT_FALSE(std::filesystem::exists(Folder + "/a.png"));
}

TEST_F(PlotterCommandLine, WithoutExportTheWindowOpens)
{
    std::ostringstream out, err;
    TPlotterArguments parsed;
    // With no --export the arguments are parsed and kept for the window, and no status is
    // returned.
    EXPECT_EQ(RunPlotterCommandLine({"--labels", "plot.qplot"}, out, err, parsed), std::nullopt);
    EXPECT_EQ(parsed.File, "plot.qplot");
    EXPECT_TRUE(parsed.Labels);
    // The --export=FILE spelling is also recognised when deciding before Qt starts, while Qt's own
    // -platform option still needs a window.
    EXPECT_TRUE(NeedsNoWindow({"--export=a.png", "b"}));
    EXPECT_FALSE(NeedsNoWindow({"-platform", "offscreen", "plot.qplot"}));
}

TEST(CurveCheck, RowsAreCheckedAndTracedAsTheDrawingDoes)
{
    EXPECT_TRUE(CurveCheck::SyntaxTip("sin(x)*x").isEmpty());
    // The tip names the place and the rule, and offers the corrected text.
    const std::string tip = CurveCheck::SyntaxTip("sin(x").toStdString();
    EXPECT_NE(tip.find("Column 4"), std::string::npos) << tip;
    EXPECT_NE(tip.find("has no matching"), std::string::npos) << tip;
    EXPECT_NE(tip.find("Suggestion: sin(x)"), std::string::npos) << tip;
    long double y = 0;
    std::string text;
    ASSERT_TRUE(CurveCheck::ValueAt("x^2", 3, y, text));
    EXPECT_EQ(y, 9.0L);
    EXPECT_EQ(text, "9");
    // x reaches the parser as text with eight decimal places.
    ASSERT_TRUE(CurveCheck::ValueAt("x*1000000000", 1.0L / 3, y, text));
    // x = 1/3 is passed as 0.33333333, and 0.33333333*1000000000 = 333333330, not 333333333.
    EXPECT_EQ(text, "333333330");
    EXPECT_FALSE(CurveCheck::ValueAt("1/x", 0, y, text)); // "Division durch 0": no point
    // An expression that does not parse gives no point either.
    EXPECT_FALSE(CurveCheck::ValueAt("sin(", 1, y, text));
}

} // namespace
