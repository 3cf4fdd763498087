// A Qt program built against the installed widgets component: it shows a
// curve in TQGraphicsWidget and prints the drawing's result and whether the
// picture holds the curve's colour.
#include "plot/TQGraphics.h"
#include "widgets/TQGraphicsWidget.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TQGraphicsWidget plot;
    plot.setExpressions({"x^2/10-5"});
    plot.setColors({"255"});
    plot.setSteps({"0.1"});
    plot.setGrid(true);
    plot.resize(160, 120);
    plot.Redraw();
    int red = 0;
    const QImage image = plot.Image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixel(x, y) == qRgb(255, 0, 0);
    std::cout << "widget " << plot.LastResult() << (red > 0 ? " red" : " blank") << " "
              << plot.Graphics().DestinationWidth() << "x" << plot.Graphics().DestinationHeight() << "\n";
    return 0;
}
