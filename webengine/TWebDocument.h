#pragma once

#include "platform/browser/THTMLDocument.h"

#include <functional>
#include <optional>
#include <string>

/// Runs a script in the page and gives its value as text (nothing for
/// null); raises Exception when the page does not answer.
using TPageScript = std::function<std::optional<std::string>(const char* script)>;

/// The body of the page a web engine shows, read at each call.
class TWebBody : public THTMLElement {
public:
    explicit TWebBody(TPageScript run) : FRun(std::move(run)) {}

    std::string TagName() const override;
    std::string InnerHTML() const override;
    std::string InnerText() const override;

private:
    TPageScript FRun;
};

/// The document a web engine shows, read at each call.
class TWebDocument : public THTMLDocument {
public:
    explicit TWebDocument(TPageScript run) : FRun(run), FBody(run) {}

    std::string Title() const override;
    /// The body while the page has one at the moment of the call.
    const THTMLElement* Body() const override;
    std::string BaseHref() const override;

private:
    TPageScript FRun;
    TWebBody FBody;
};
