#pragma once

#include <QQuickPaintedItem>
#include <QString>

// A QR code view ("KvQrcode" in QML). Seam: encoding comes with the shared
// widgets; until then the text is kept and nothing is drawn.
class KvQrcode : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString qrcode READ qrcode WRITE set_qrcode NOTIFY qrcodeChanged)

public:
    explicit KvQrcode(QQuickItem *parent = nullptr);

    QString qrcode() const { return m_text; }
    void set_qrcode(const QString &text);

    Q_INVOKABLE void invalidate();
    void paint(QPainter *painter) override;

signals:
    void qrcodeChanged();

private:
    QString m_text;
};
