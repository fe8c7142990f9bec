#pragma once

#include <QString>

class IKvPage;
class QWidget;

// What the Photoshop plug-in host and its menus ask of the main window.
class IPsdPluginHost
{
public:
    // The window: its native id parents a plug-in's own dialog.
    virtual QWidget *windowWidget() = 0;
    // The current page of the current document; null without one.
    virtual IKvPage *getCurrentPage() = 0;
    // The program's information box.
    virtual void showInformationBox(const QString &info) = 0;
    // Whether this build offers a named function ("plugin").
    virtual bool isSupportFunction(const QString &name) const = 0;

protected:
    virtual ~IPsdPluginHost() = default;
};
