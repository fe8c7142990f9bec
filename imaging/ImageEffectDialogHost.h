#pragma once

#include <QString>
#include <QVariantMap>

class WatermarkImageProvider;

// The window's dialog host as the image-effect controllers use it.
class IImageEffectDialogHost
{
public:
    // Opens a modal page over the whole window.
    virtual void showPage(const QString &qmlName, const QString &pageData) = 0;
    virtual void closePage(const QString &qmlName, const QVariantMap &results) = 0;
    // Buttons and icons as the window's widget message box takes them.
    virtual int showMsgBox(const QString &title, const QString &text, int buttons, int icon) = 0;
    // The picture provider an open page got; null while that page is not open.
    virtual WatermarkImageProvider *dialogImageProvider(const QString &providerName) = 0;

protected:
    ~IImageEffectDialogHost() = default;
};
