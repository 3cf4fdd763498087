#include "webengine/TWebBrowserView.h"

#include "webengine/TWebEngine.h"

#include <QVBoxLayout>
#include <QWebEngineView>

TWebBrowserView::TWebBrowserView(QWidget* parent) : QWidget(parent)
{
    auto engine = std::make_unique<TWebEngine>();
    FView = new QWebEngineView(this);
    FView->setPage(engine->Page());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
    FBrowser.SetEngine(std::move(engine));
}

TWebBrowserView::~TWebBrowserView()
{
    // The view goes before the page it shows, which the engine owns.
    delete FView;
    FView = nullptr;
}
