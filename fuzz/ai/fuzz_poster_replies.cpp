// libFuzzer harness: what the share poster and the start-up pop-up read from
// the back end. The first byte picks the reader (0 the share reply, 1 the
// share picture's bytes, 2 the pop-up reply), the rest is its input. A share
// reply names a picture only by a text, a share picture is refused unread
// when it is too large, and the pop-up opens only http and https pages.

#include "ai/ZoPosterController.h"
#include "ai/ZoRTAIController.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *g_home = nullptr;

QVariantMap mapOf(const QByteArray &input)
{
    return QJsonDocument::fromJson(input).object().toVariantMap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    (void)app;
    g_home = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 2, int(size - 2));
    switch (data[0] % 3) {
    case 0: {
        const QVariantMap reply = mapOf(input);
        const int code = int(data[1] % 4) - 1;
        const QString path = CZoPosterController::shareImagePath(code, reply);
        if (!path.isEmpty() && (code != 0 || reply.value(QStringLiteral("url")).type() != QVariant::String))
            abort();
        break;
    }
    case 1: {
        const QString path = g_home->filePath(QStringLiteral("share.bin"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(input);
        file.close();
        const QImage picture = CZoPosterWorker::loadPicture(path, 512);
        if (!picture.isNull() && (picture.width() > 512 || picture.height() > 512))
            abort();
        break;
    }
    default: {
        const QString address = CZoRTAIController::popUpAddress(mapOf(input));
        if (address.isEmpty())
            break;
        const QUrl url(address);
        const QString scheme = url.scheme().toLower();
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
            abort();
        break;
    }
    }
    return 0;
}
