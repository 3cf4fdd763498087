/*
 * Ends a sink: hands the last piece to the handler, or returns the whole text.
 */
#include "platform/browser/TTextSink.h"

std::string TTextSink::Finish()
{
    if (!FHandler)
        return std::move(FText);
    if (!FText.empty())
        FHandler(FText);
    FText.clear();
    return {};
}
