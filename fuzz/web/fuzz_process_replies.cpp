// libFuzzer harness: the result file an online image job or a face service
// answers with. The first byte picks the reader (0 cut-out, 1 face
// separation, 2 super resolution, 3 sky split, 4 smart beauty), the rest is
// the file. A result is applied only when it is a picture of the size sent;
// a beauty answer joins the chain brought into the working size; every job
// ends the wait it started.

#include "OnlineImageWindow.h"

#include "web/OnlineImageController.h"
#include "web/SmartBeautyController.h"

#include <QFile>
#include <QApplication>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>

using namespace onlineimagetest;

namespace {

constexpr QSize kSent(64, 48);

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QJsonObject reply(const QString &request, const QString &result)
{
    return QJsonObject{{QStringLiteral("strFilePath"), request}, {QStringLiteral("strResultFile"), result}};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Page objects are graphics items: they need the widgets application.
    static QApplication *app = new QApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    static Window *window = [] {
        auto *w = new Window;
        w->add(kSent, 1);
        return w;
    }();
    window->sent.clear();
    window->applied.clear();
    window->messages.clear();
    window->opened.clear();
    window->replies.clear();
    window->progresses.clear();
    window->waitsEnded = 0;
    window->selected->commands.clear();

    const int which = data[0] % 5;
    const QString result = window->folder.filePath(QStringLiteral("result.png"));
    const auto writeResult = [&] {
        QFile file(result);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    };
    COnlineImageController images(window);
    if (which == 0 || which == 1) {
        if (which == 0)
            images.doOnlineCutout();
        else
            images.doOnlineFaceSeparate(QVariantMap());
        check(window->sent.size() == 1);
        const QString request = window->sent.at(0).second.value(QStringLiteral("image")).toString();
        writeResult();
        if (which == 0) {
            images.onImageUserProcessResult(2, 0, reply(request, result));
            check(window->waitsEnded == 1);
        } else {
            images.onImageProcessResult(0, 0, request, result);
        }
        check(window->applied.isEmpty() || QImageReader(result).size() == kSent);
        check(window->progresses.contains(100));
    } else if (which == 2) {
        images.doOnlineSuperPoints({{QStringLiteral("times"), 2}});
        const QString request = window->sent.value(0).second.value(QStringLiteral("name")).toString();
        writeResult();
        images.onImageUserProcessResult(3, 0, reply(request, result));
        check(window->waitsEnded == 1);
        check(window->opened.isEmpty() || COnlineImageController::resultSize(result).isValid());
    } else if (which == 3) {
        images.doSplitTheSky();
        const QString request = window->sent.value(0).second.value(QStringLiteral("image")).toString();
        writeResult();
        images.onImageUserProcessResult(4, 0, reply(request, result));
        check(window->waitsEnded == 1);
        check(!QFile::exists(result));
        check(window->selected->commands.size() <= 1);
    } else {
        CSmartBeautyController beauty(window);
        window->user.insert(QStringLiteral("bMask"), false);
        qint64 bytes = 0;
        int w = 0, h = 0;
        beauty.doCreateSmartBeautyInitImage(bytes, w, h);
        window->user.insert(QStringLiteral("bMask"), data[0] & 0x80);
        window->user.insert(QStringLiteral("MaskFile"), window->properties.value(QStringLiteral("BeautyOriginal")));
        writeResult();
        beauty.onReplyRetouchSkin(0, QString(), result);
        check(window->replies.size() == 1);
        if (window->replies.at(0).at(0).toInt() == 0) {
            // Brought into the working size, keeping its proportions.
            const QSize got = QImageReader(result).size();
            check(got.width() <= kSent.width() && got.height() <= kSent.height());
            check(window->properties.value(QStringLiteral("BeautyEffectFile")).toString() == result);
        }
    }
    return 0;
}
