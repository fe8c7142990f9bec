#pragma once

#include <QQuickPaintedItem>

// The thumbnail of one page of the current document (the QML type
// PageThumbView). Every item repaints on any page-scene notice.
class CPageThumbnailView : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(int pageno READ pageNo WRITE setPageNo NOTIFY pageNoChanged)

public:
    explicit CPageThumbnailView(QQuickItem *parent = nullptr);

    int pageNo() const { return m_pageNo; }
    void setPageNo(int pageNo);

    void paint(QPainter *painter) override;

    // The sender of the page-scene notices the items listen to; the main
    // window relays its notifyUpdatePageScene to it.
    static QObject *pageSceneNotifier();

public slots:
    void onNotifyUpdatePageScene(int pageno);

signals:
    void pageNoChanged();

private:
    int m_pageNo = 0;
};

// Carries the page-scene notices to every thumbnail item.
class CPageSceneNotifier : public QObject
{
    Q_OBJECT

signals:
    void pageSceneUpdated(int pageno);
};
