#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWebChannel;
class QWebEnginePage;

// What one web view's page sees as "bridge": the same slots as BridgeJS,
// each let through only while the page's address is on a host its kind of
// slot allows, and then forwarded to the one BridgeJS.
class CBridgeFront : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)

public:
    CBridgeFront(QWebEnginePage *page, QObject *parent);

    // Makes a web channel (child of owner) holding a new front for page
    // under the name "bridge" and sets it on the page.
    static QWebChannel *install(QWebEnginePage *page, QObject *owner);

    QString content() const;
    void setContent(const QString &text);

signals:
    void contentChanged(QString str);

public slots:
    void MystringChanged(QString str);

private:
    QPointer<QWebEnginePage> m_page;
};
