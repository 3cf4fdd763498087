// A program built against the installed components: it evaluates an
// expression, plots a curve into a PNG file and (with the HTML component)
// reads a page title, printing one line for each.
#include "parser/TQParser.h"
#include "platform/graphics/TBitmap.h"
#include "plot/TQGraphics.h"
#ifdef CONSUMER_HTML
#include "html/TQHTML.h"
#endif

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: consumer PNG-FILE\n";
        return 64;
    }
    try {
        TQParser parser(nullptr);
        parser.SetExpression("2 * (3+4)");
        if (!parser.CreateTree())
            return 1;
        parser.Evaluate();
        std::cout << parser.ErgebnisString() << "\n";
        // The thread's shared tree, a variable of the library's own.
        std::cout << TreeToText(SharedTree) << "\n";

        // Errors raised inside a library are caught here by their types: the
        // base class and a derived one, whose type information must match
        // across the library boundary.
        parser.SetExpression("1/0");
        try {
            parser.CreateTree();
            parser.Evaluate();
        } catch (const Exception& e) {
            std::cout << e.ClassName() << ": " << e.Message() << "\n";
        }
        parser.SetExpression("(-8)^(1/3)*2");
        try {
            parser.CreateTree();
            parser.Evaluate();
        } catch (const EMathError& e) {
            std::cout << e.ClassName() << ": " << e.Message() << "\n";
        }

        TQGraphics graphics(nullptr);
        graphics.Expressions()->Add("x^2/10-5");
        graphics.Colors()->Add("255");
        graphics.Steps()->Add("0.1");
        graphics.SetDestWidth(160);
        graphics.SetDestHeight(120);
        TBitmap bitmap(160, 120);
        const int result = graphics.DrawToCanvas(bitmap.Canvas());
        int red = 0;
        for (TColor pixel : bitmap.Canvas().Pixels())
            red += pixel == 255;
        bitmap.SaveToPng(argv[1]);
        std::cout << "plot " << result << (red > 0 ? " red" : " blank") << "\n";

#ifdef CONSUMER_HTML
        TCppWebBrowser browser(nullptr);
        browser.LoadFromString("<html><head><title>Quorvane page</title></head><body>x</body></html>",
                               "text/html; charset=utf-8");
        TQHTML html(nullptr);
        html.Browser = &browser;
        std::cout << html.GetTitel() << "\n";
#endif
    } catch (const Exception& e) {
        std::cerr << e.ClassName() << ": " << e.Message() << "\n";
        return 2;
    }
    return 0;
}
