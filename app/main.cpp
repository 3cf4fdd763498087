#include "app/EvaluatorApplication.h"

// The evaluator window; QApplication takes Qt's standard options.
int main(int argc, char** argv) { return EvaluatorMain(argc, argv); }
