#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <functional>

/// What Designer's widget box shows of one widget and how it makes one.
struct TWidgetEntry {
    QString ClassName;
    QString IncludeFile; // as a form's generated code includes it
    QString ToolTip;
    QString WhatsThis;
    QIcon Icon;
    QString ObjectName; // the name a new widget gets, numbered by Designer
    int Width = 0, Height = 0; // its size when dropped onto a form
    std::function<QWidget*(QWidget* parent)> Create;
};

/// One widget of the palette page "Quorvane" in Designer, described by its
/// entry.
class TWidgetPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    /// The group of the widget box that every Quorvane widget goes into.
    static constexpr const char* Group = "Quorvane";

    TWidgetPlugin(TWidgetEntry entry, QObject* parent);

    QString name() const override { return FEntry.ClassName; }
    QString group() const override { return QString::fromLatin1(Group); }
    QString toolTip() const override { return FEntry.ToolTip; }
    QString whatsThis() const override { return FEntry.WhatsThis; }
    QString includeFile() const override { return FEntry.IncludeFile; }
    QIcon icon() const override { return FEntry.Icon; }
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override { return FEntry.Create(parent); }
    bool isInitialized() const override { return FInitialized; }
    void initialize(QDesignerFormEditorInterface*) override { FInitialized = true; }
    QString domXml() const override;

private:
    TWidgetEntry FEntry;
    bool FInitialized = false;
};
