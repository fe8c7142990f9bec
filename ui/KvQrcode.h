#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

// A QR code view ("KvQrcode" in QML). The text's UTF-8 bytes are encoded at
// error-correction level HIGH in version 5 to 20 with mask 2, and each module
// becomes an 8 x 8 block of a greyscale image without quiet zone, stretched
// over the item. A text too long for version 20 leaves the item empty.
class KvQrcode : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString qrcode READ qrcode WRITE set_qrcode NOTIFY qrcodeChanged)

public:
    explicit KvQrcode(QQuickItem *parent = nullptr);

    QString qrcode() const { return m_text; }
    void set_qrcode(const QString &text);
    // The symbol as drawn (null when the text did not fit).
    QImage image() const { return m_image; }

    // The symbol image for a text: 8 pixels per module; null when it does not fit.
    static QImage encode(const QString &text);

    Q_INVOKABLE void invalidate();
    void paint(QPainter *painter) override;

signals:
    void qrcodeChanged();

private:
    QString m_text;
    QImage m_image;
};
