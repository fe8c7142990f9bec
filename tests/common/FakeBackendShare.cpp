/*
 * Serves the share address, its QR picture and the avatar by exact path, keeping nothing between
 * requests. The address answer points at the QR path on the host the client used, so following it
 * leads back here. An unknown path returns false and leaves *answer untouched.
 */
#include "FakeBackendShare.h"
#include "FakePng.h"

#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>

namespace vmctest {

namespace {

QByteArray avatarPicture()
{
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(QColor(255, 170, 60));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(40, 24, 48, 48));
    // The body spans y 80 to 159 in a picture 128 high, so the edge cuts it off at the shoulders.
    p.drawEllipse(QRect(20, 80, 88, 80));
    p.end();
    return vmctest::pngBytes(image);
}

} // namespace

bool answerShareRequest(const FakeRequest &request, FakeAnswer *answer)
{
    const QString host = QString::fromLatin1(request.header("host"));
    if (request.path == "/api/v1/spread/getusershareurl") {
        *answer = FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"),
                                                       QStringLiteral("https://%1/share/qr.png").arg(host)}});
        return true;
    }
    if (request.path == "/share/qr.png") {
        QProcess qrencode;
        qrencode.start(QStringLiteral("qrencode"), {QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("-s"),
                                                    QStringLiteral("8"), QStringLiteral("https://%1/share/walker").arg(host)});
        // Blocks for at most ten seconds. If qrencode cannot start, its output is empty and the
        // request gets a 500.
        qrencode.waitForFinished(10000);
        const QByteArray png = qrencode.readAllStandardOutput();
        *answer = png.isEmpty() ? FakeAnswer::error(500) : FakeAnswer::bytes(png, "image/png");
        return true;
    }
    if (request.path == "/files/avatar.png") {
        *answer = FakeAnswer::bytes(avatarPicture(), "image/png");
        return true;
    }
    return false;
}

} // namespace vmctest
