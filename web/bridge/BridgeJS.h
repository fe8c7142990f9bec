#pragma once

#include <QObject>
#include <QString>

// The one object behind the web pages' "bridge": every web dialog and view
// registers a CBridgeFront of its own, which lets through only what the
// view's page may ask and forwards that here.
class BridgeJS : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)

public:
    static BridgeJS *GetInstance();

    QString content() const { return m_strContent; }
    void setContent(const QString &text);

signals:
    void contentChanged(QString str);

public slots:
    void MystringChanged(QString str);

private:
    BridgeJS();

    QString m_strContent;
};
