// The parser on its own: the smallest use of the components.
#include "parser/TQParser.h"

#include <iostream>

int main()
{
    TQParser parser(nullptr);
    parser.SetExpression("2 * (3+4)");
    if (!parser.CreateTree())
        return 1;
    parser.Evaluate();
    std::cout << parser.ErgebnisString() << "\n";
}
