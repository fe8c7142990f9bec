#pragma once

#include <QObject>
#include <QString>

// The application tool tip for QML ("mtoolTip"): shown at the mouse cursor, so
// small QML views do not clip it.
class ToolTip : public QObject
{
    Q_OBJECT

public:
    explicit ToolTip(QObject *parent = nullptr);

    // An empty text hides a shown tool tip.
    Q_INVOKABLE void showToolTip(const QString &text = QString());
    Q_INVOKABLE void setToolTipFont(const QString &inputFont);
    Q_INVOKABLE void hideToolTip();
};
