#pragma once

#include <QQuickPaintedItem>

// One costume's full picture, fitted into the item with its proportions kept:
// the play and export dialogs step `portraitIndex` through the costumes of the
// costume editor's object.
class CKVAnimatedPreview : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(int portraitIndex READ portraitIndex WRITE setPortraitIndex NOTIFY portraitIndexChanged)

public:
    explicit CKVAnimatedPreview(QQuickItem *parent = nullptr);

    int portraitIndex() const { return m_index; }
    void setPortraitIndex(int index);
    void paint(QPainter *painter) override;

signals:
    void portraitIndexChanged();

private:
    int m_index = 0;
};
