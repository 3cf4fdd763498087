/*
 * Command-line tests for the plot subcommand, run as a child program through RunQuorvane. Most
 * tests draw to a scratch PNG, decode it with ReadPng and check chosen pixels or counts. Others
 * check the exit status and the message on standard error. The status is 0 on success, 1 for an
 * expression line that fails, 2 for a drawing error, 64 for bad options and ExitIoError when the
 * output cannot be written. PlotReplace checks that the output file is replaced only by a complete
 * picture.
 */
#include "tests/shared/CliRun.h"
#include "tests/shared/PngImage.h"
#include "tests/shared/ScratchPath.h"

#include "plot/TQGraphics.h"
#include "plotimage/AxisLabels.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Puts the subcommand name in front of the given options.
TRun Plot(std::vector<std::string> args)
{
    args.insert(args.begin(), "plot");
    return RunQuorvane(args);
}

class PlotCommand : public testing::Test {
protected:
    std::string Path = ScratchPath("plot.png");
    // Each test reuses the same scratch path; the file is removed afterwards so no stale picture
    // can satisfy the next test.
    ~PlotCommand() override { std::remove(Path.c_str()); }
};

TEST_F(PlotCommand, DrawsARedSineOverAGrid)
{
    const TRun r = Plot({"-e", "sin(x)", "--color", "255", "--step", "0.1", "--grid", "--lines", "-o", Path, "--json"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "{\"result\":0}\n");
    const TPngImage image = ReadPng(Path);
    ASSERT_EQ(image.Width, 640);
    ASSERT_EQ(image.Height, 480);
    EXPECT_EQ(image.Pixel(100, 264), 0xC0C0C0u); // a grid row
    EXPECT_EQ(image.Pixel(100, 240), 0u);        // the cross
    int red = 0;
    for (int y = 0; y < 480; ++y)
        red += image.Pixel(161, y) == 0xFFu; // x near -5: sin is about 0.96
    EXPECT_GT(red, 0);
}

// The expected text only needs to appear somewhere in standard error. The -o option is appended to
// every case, so only the listed fault can cause the refusal.
TEST_F(PlotCommand, ExitStatusTellsWhatHappened)
{
    struct Case {
        const char* why;
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {"a line that does not parse", {"-e", "1+", "-e", "x", "--color", "0", "--color", "0", "--step", "1", "--step", "1"}, 1, "line 1"},
        {"a window of zero width", {"--x-from", "2", "--x-to", "2"}, 2, "--x-from and --x-to are equal: the window has no width (Floating point division by zero)"},
        {"a window of zero height", {"--y-from", "2", "--y-to", "2", "--no-cross"}, 2, "--y-from and --y-to are equal: the window has no height"},
        {"a window too wide", {"--x-from", "-1e4932", "--x-to", "1e4932"}, 2, "--x-from and --x-to are too far apart"},
        {"no grid space", {"--grid", "--grid-space", "0"}, 2, "--grid-space must be a finite number other than 0 with --grid"},
        {"a bad number", {"--y-to", "ten"}, 64, "--y-to"},
        {"a bad colour", {"--background", "pink"}, 64, "--background"},
        {"an empty bitmap", {"--height", "0"}, 64, "--height (the height) must be between 1 and 1000000"},
        {"wider than a PNG file", {"--width", "1000001", "--height", "1"}, 64, "--width (the width) must be between 1 and 1000000"},
        {"a canvas beyond the budget", {"--width", "65536", "--height", "4097"}, 64,
         "--width 65536 by --height 4097 is 268500992 pixels; the canvas holds at most 268435456 (1 GiB)"},
        {"a long expression line is cut", {"-e", std::string(3000, '(')}, 1, "bytes left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", Path});
        const TRun r = Plot(args);
        EXPECT_EQ(r.Status, c.status);
        EXPECT_NE(r.Err.find(c.err), std::string::npos) << r.Err;
    }
    // Without -o there is nowhere to write the picture, and that is a usage error.
    EXPECT_EQ(Plot({"-e", "x"}).Status, 64); // no output file
}

TEST_F(PlotCommand, TheOutputIsAPngFileOrStandardOutput)
{
    const struct {
        std::vector<std::string> Args;
        const char* Err;
    } refused[] = {
        {{"-o", ScratchPath("plot.txt")}, "its name must end in .png"},
        {{"-o", ScratchPath("png")}, "its name must end in .png"},
        {{"-o", "-", "--json"}, "--json and -o - would both write to standard output"},
        {{"-o", "-", "--form", "-"}, "cannot both be the form and the picture"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Args[1]);
        const TRun r = Plot(c.Args);
        EXPECT_EQ(r.Status, 64);
        EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
    }
    EXPECT_EQ(Plot({"--width", "8", "--height", "8", "-o", ScratchPath("upper.PNG")}).Status, 0);
    std::remove(ScratchPath("upper.PNG").c_str());

    // With "-o -" the PNG bytes go to standard output; the eight-byte PNG signature must start it.
    const TRun r = Plot({"--width", "8", "--height", "8", "-o", "-"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out.rfind("\x89PNG\r\n\x1A\n", 0), 0u);
    // The captured bytes are written to a file so that ReadPng can check they decode.
    std::ofstream(Path, std::ios::binary) << r.Out;
    EXPECT_EQ(ReadPng(Path).Width, 8);
}

// The command's own curves need no --step or --color: every pixel column is
// drawn, in black.
TEST_F(PlotCommand, MissingStepsAndColoursAreEmptyLines)
{
    // Two expressions but one --step, and no --color at all.
    const TRun r = Plot({"-e", "x", "-e", "0", "--step", "100", "--no-cross", "--width", "64", "--height", "64",
                         "-o", Path, "--json"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "{\"result\":0}\n");
    const TPngImage image = ReadPng(Path);
    int columns = 0;
    for (int x = 0; x < 64; ++x) {
        bool black = false;
        for (int y = 0; y < 64; ++y)
            black |= image.Pixel(x, y) == 0;
        columns += black;
    }
    // Both curves are black; 0 at every column fills all 64 of them.
    EXPECT_EQ(columns, 64);
}

// A form keeps the component's rules: a missing line ends the drawing.
TEST_F(PlotCommand, AFormKeepsTheComponentsRulesAndComesFromAnyInput)
{
    // Two expressions but only one Steps line, so the second line's lookup fails with index 1.
    const std::string form = "object QGraphics1: TQGraphics\n"
                             "  Expressions.Strings = ('x' 'x')\n"
                             "  Colors.Strings = ('255' '255')\n"
                             "  Steps.Strings = ('1')\n"
                             "  DestinationWidth = 16\n"
                             "  DestinationHeight = 16\n"
                             "end\n";
    TRun r = RunQuorvane({"plot", "--form", "-", "-o", Path}, form);
    // The index error gives status 2, but the picture drawn so far is still written, as the Width
    // check shows.
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("List index out of bounds (1)"), std::string::npos) << r.Err;
    EXPECT_EQ(ReadPng(Path).Width, 16);

    // Two --step options give the second line its step, and the same form then draws without
    // error.
    r = RunQuorvane({"plot", "--form", "-", "--step", "1", "--step", "1", "-o", Path}, form);
    EXPECT_EQ(r.Status, 0) << r.Err;

    const struct {
        std::string Form;
        const char* Err;
    } refused[] = {
        {"/dev/zero", "--form: /dev/zero is larger than 16 MiB, too large for form text"},
        {"/", "--form: cannot read /: Is a directory"},
        {"/nonexistent.dfm", "--form: cannot read /nonexistent.dfm: No such file or directory"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Form);
        r = Plot({"--form", c.Form, "-o", Path});
        EXPECT_EQ(r.Status, 64);
        EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
    }
}

// The PNG replaces the file at the output path only when it is complete: a
// failed write leaves the previous file as it was and no other file behind.
class PlotReplace : public testing::Test {
protected:
    // Each test starts with a fresh folder holding a previous file with owner read/write and group
    // read permissions, so it can be seen whether a failed write touched the file and whether a
    // complete write kept the permissions.
    PlotReplace()
    {
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directory(Folder);
        std::ofstream(Target) << "the previous picture";
        std::filesystem::permissions(Target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                 std::filesystem::perms::group_read);
    }
    ~PlotReplace() override { std::filesystem::remove_all(Folder); }

    // Lists every entry in the folder; any leftover temporary file would show up here next to
    // plot.png.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::string Contents() const
    {
        std::ifstream in(Target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string Folder = ScratchPath("replace");
    std::string Target = Folder + "/plot.png";
};

// The write limit applies only to the forked child. The child passes the program's status through
// only when standard error names the target and the cause; otherwise it exits with 1, which fails
// the status check in the parent.
TEST_F(PlotReplace, AFailedWriteKeepsThePreviousFile)
{
    // A file size limit far below the picture's size; the program is not
    // killed by SIGXFSZ but reports the write error.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        const TRun r = RunQuorvane({"plot", "--grid", "-e", "sin(x)", "--color", "255", "--step", "", "-o", Target});
        const bool named = r.Err.find("Cannot write " + Target + ": File too large") != std::string::npos;
        _exit(named ? r.Status : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), ExitIoError);
    // The old contents survive and no temporary file is left, so the new picture is only put in
    // place after it has been written in full.
    EXPECT_EQ(Contents(), "the previous picture");
    EXPECT_EQ(Names(), (std::set<std::string>{"plot.png"}));

    struct Case {
        const char* why;
        std::string output;
        const char* err;
    } cases[] = {
        {"the output is a folder", Folder + "/sub.png", "Cannot replace"},
        {"its folder is missing", Folder + "/missing/plot.png", "Cannot create a temporary file"},
    };
    // A folder at the output path makes the final replace fail after the temporary file has been
    // written.
    std::filesystem::create_directory(Folder + "/sub.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TRun r = RunQuorvane({"plot", "-o", c.output});
        EXPECT_EQ(r.Status, ExitIoError);
        EXPECT_NE(r.Err.find(c.err), std::string::npos) << r.Err;
        // Each failure is reported on exactly one line, and the folder that blocked the replace is
        // left empty.
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
        EXPECT_EQ(Names(), (std::set<std::string>{"plot.png", "sub.png"}));
        EXPECT_TRUE(std::filesystem::is_empty(Folder + "/sub.png"));
    }
}

TEST_F(PlotReplace, ACompleteWriteReplacesTheFileAndKeepsItsPermissions)
{
    const TRun r = RunQuorvane({"plot", "--width", "32", "--height", "16", "-o", Target});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(ReadPng(Target).Width, 32);
    EXPECT_EQ(Names(), (std::set<std::string>{"plot.png"}));
    // The new file carries the permissions of the file it replaced.
    EXPECT_EQ(std::filesystem::status(Target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

TEST_F(PlotCommand, ReadsTheFormAndLetsOptionsOverrideIt)
{
    // The form file comes from the folder named by QUORVANE_TEST_DATA.
    const std::string form = std::string(std::getenv("QUORVANE_TEST_DATA")) + "/red-line.dfm";
    TRun r = Plot({"--form", form, "-o", Path});
    ASSERT_EQ(r.Status, 0) << r.Err;
    TPngImage image = ReadPng(Path);
    ASSERT_EQ(image.Width, 64);
    EXPECT_EQ(image.Pixel(0, 20), 0xFFu); // y = 1 maps to row 21; the point sits at (X - 1, Y - 1)

    // Command-line options replace the form's colour and width, while the rest of the form still
    // puts the point on the same row.
    r = Plot({"--form", form, "--color", "65280", "--width", "32", "-o", Path});
    ASSERT_EQ(r.Status, 0) << r.Err;
    image = ReadPng(Path);
    ASSERT_EQ(image.Width, 32);
    EXPECT_EQ(image.Pixel(0, 20), 0xFF00u);
    EXPECT_EQ(Plot({"--form", "/nonexistent.dfm", "-o", Path}).Status, 64);
}

// --labels writes the plotter's axis numbers over the component's pixels,
// and changes nothing else.
TEST_F(PlotCommand, LabelsAreDrawnOverTheComponentsPixels)
{
    const std::vector<std::string> args = {"-e", "x", "--grid", "--x-from", "-3", "-o", Path};
    ASSERT_EQ(Plot(args).Status, 0);
    const TPngImage plain = ReadPng(Path);
    std::vector<std::string> labelled = args;
    labelled.push_back("--labels");
    ASSERT_EQ(Plot(labelled).Status, 0);
    const TPngImage image = ReadPng(Path);
    ASSERT_EQ(image.Width, plain.Width);
    ASSERT_EQ(image.Height, plain.Height);

    // The expected picture is the unlabelled PNG with DrawAxisLabels applied on top, using a
    // component set up like the command options (grid on, x from -3). Every pixel of the labelled
    // output must then match it.
    TCanvas expected(plain.Width, plain.Height);
    for (int y = 0; y < plain.Height; ++y)
        for (int x = 0; x < plain.Width; ++x)
            expected.SetPixel(x, y, static_cast<TColor>(plain.Pixel(x, y)));
    TQGraphics g(nullptr);
    g.SetGrid(true);
    g.SetMinusX(-3);
    DrawAxisLabels(expected, g);
    int differences = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            differences += image.Pixel(x, y) != plain.Pixel(x, y);
            ASSERT_EQ(image.Pixel(x, y), static_cast<std::uint32_t>(expected.Pixel(x, y))) << x << "," << y;
        }
    // More than 100 changed pixels shows that labels were actually drawn and the comparison did
    // not pass on two identical pictures.
    EXPECT_GT(differences, 100);
}

TEST_F(PlotCommand, ColourOptionsAreDecimalHexOrNames)
{
    const struct {
        const char* background;
        unsigned rgb;
    } cases[] = {
        {"0255", 0xFFu}, // decimal, not octal
        {"$00FF0000", 0xFF0000u},
        {"clInfoBk", 0xE1FFFFu},
        {"clbtnface", 0xC0C0C0u},
        {"-16777201", 0xC0C0C0u}, // clBtnFace by value: its RGB, not its low bytes
        {"$8000000F", 0xC0C0C0u},
        {"-16777203", 0x800000u}, // clHighlight
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        const TRun r = Plot({"--background", c.background, "--width", "16", "--height", "16", "-o", Path});
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(ReadPng(Path).Pixel(3, 3), c.rgb);
    }

    const struct {
        const char* option;
        const char* text;
        const char* why;
    } errors[] = {
        {"--background", "4294967296", "is out of the colour range"},
        {"--grid-color", "0x10", "is not a colour"},
        {"--cross-color", "clNoSuchColour", "is not a colour"},
        {"--background", "", "is not a colour"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.text);
        const TRun r = Plot({e.option, e.text, "-o", Path});
        EXPECT_EQ(r.Status, 64);
        EXPECT_NE(r.Err.find(std::string(e.option) + ": '" + e.text + "' " + e.why), std::string::npos) << r.Err;
    }
}

// A curve's colour takes what the other colour options take; the
// component gets the decimal number it reads.
TEST_F(PlotCommand, CurveColoursAreDecimalHexOrNames)
{
    const struct {
        const char* Colour;
        unsigned Rgb;
    } cases[] = {{"clRed", 0xFFu}, {"$0000FF00", 0xFF00u}, {"16711680", 0xFF0000u}, {"clbtnshadow", 0x808080u}, {"", 0u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Colour);
        const TRun r = Plot({"-e", "0", "--color", c.Colour, "--no-cross", "--width", "20", "--height", "20", "-o", Path});
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(ReadPng(Path).Pixel(10, 10), c.Rgb);
    }
    const TRun r = Plot({"-e", "0", "--color", "nonsense", "-o", Path});
    EXPECT_EQ(r.Status, 64);
    EXPECT_NE(r.Err.find("--color: 'nonsense' is not a colour"), std::string::npos) << r.Err;
}

// Curves are joined by lines unless --points is given; a form keeps its
// PointsOnly unless --points or --lines says otherwise.
TEST_F(PlotCommand, CurvesAreJoinedUnlessPointsAreAskedFor)
{
    // Counts pixels of pure red (0xFF), the only colour the curve is drawn in; --no-cross keeps
    // the axes out of the count.
    const auto curvePixels = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--no-cross", "-o", Path});
        const TRun r = Plot(args);
        EXPECT_EQ(r.Status, 0) << r.Err;
        const TPngImage image = ReadPng(Path);
        int red = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
                red += image.Pixel(x, y) == 0xFFu;
        return red;
    };
    // A line evaluated every 8 columns: 8 points, or a joined stroke.
    const std::vector<std::string> line = {"-e", "x", "--color", "255", "--step", "2.5", "--width", "64", "--height", "64"};
    const int joined = curvePixels(line);
    std::vector<std::string> points = line;
    points.push_back("--points");
    // With the window 20 wide over 64 columns, a step of 2.5 is 8 columns, so 64 / 8 = 8 separate
    // points.
    EXPECT_EQ(curvePixels(points), 8);
    EXPECT_GT(joined, 40);
    std::vector<std::string> lines = line;
    lines.push_back("--lines");
    EXPECT_EQ(curvePixels(lines), joined);

    const std::string form = "object QGraphics1: TQGraphics\n"
                             "  Expressions.Strings = ('x')\n  Colors.Strings = ('255')\n  Steps.Strings = ('2.5')\n"
                             "  DestinationWidth = 64\n  DestinationHeight = 64\nend\n";
    const std::string formPath = ScratchPath("points.dfm");
    std::ofstream(formPath) << form;
    EXPECT_EQ(curvePixels({"--form", formPath}), 8);
    EXPECT_EQ(curvePixels({"--form", formPath, "--lines"}), joined);
    // Drops the closing "end\n" (4 characters) and appends PointsOnly = False before a new end.
    std::ofstream(formPath) << form.substr(0, form.size() - 4) << "  PointsOnly = False\nend\n";
    EXPECT_EQ(curvePixels({"--form", formPath}), joined);
    EXPECT_EQ(curvePixels({"--form", formPath, "--points"}), 8);
    std::remove(formPath.c_str());
    // Asking for both points and lines is a usage error.
    EXPECT_EQ(Plot({"--points", "--lines", "-o", Path}).Status, 64);
}

// A step the component would read as its numeric start or as 0 is refused.
TEST_F(PlotCommand, StepsAreNumbersOrEmpty)
{
    // A trailing space or trailing letters are refused, as is a name like pi. A leading space, an
    // exponent, a negative number and an empty step are accepted below.
    for (const char* step : {"abc", "1x", "0.1 ", "pi"}) {
        SCOPED_TRACE(step);
        const TRun r = Plot({"-e", "x", "--step", step, "-o", Path});
        EXPECT_EQ(r.Status, 64);
        EXPECT_NE(r.Err.find("--step " + std::string(step) + ": a step is a number"), std::string::npos) << r.Err;
    }
    for (const char* step : {"", "0.5", "1e-1", " 2", "-1"}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Plot({"-e", "x", "--step", step, "--width", "16", "--height", "16", "-o", Path}).Status, 0);
    }
}

} // namespace
