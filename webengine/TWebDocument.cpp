/*
 * Each read runs a short script in the live page through the shared run function and turns a null
 * answer into an empty string; nothing is cached, so every call sees the document as it is at that
 * moment.
 */
#include "webengine/TWebDocument.h"

#include "webengine/PageScripts.h"

std::string TWebBody::TagName() const
{
    return FRun("document.body ? document.body.tagName : ''").value_or(std::string());
}

std::string TWebBody::InnerHTML() const { return FRun(BodyMarkupScript).value_or(std::string()); }

std::string TWebBody::InnerText() const
{
    return FRun("document.body ? document.body.innerText : ''").value_or(std::string());
}

std::string TWebDocument::Title() const { return FRun("document.title").value_or(std::string()); }

const THTMLElement* TWebDocument::Body() const
{
    // Only whether the answer is null matters; the pointer returned is the same member each time,
    // and that member reads afresh at its own calls.
    return FRun("document.body ? 'yes' : null").has_value() ? &FBody : nullptr;
}

std::string TWebDocument::BaseHref() const
{
    return FRun("(function () { var base = document.querySelector('base[href]');"
                " return base ? base.getAttribute('href') : ''; })()")
        .value_or(std::string());
}
