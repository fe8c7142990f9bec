// libFuzzer harness: the stored part of an apparatus from any bytes. The first
// byte picks a built apparatus (by its place among the built type numbers); the
// rest is read as its stream part (attribute records, then the SVG library's part). A part that loads is then asked for
// its settings, moved through them, saved and read back, which must succeed.

#include "plugins/labrig/LabrigExport.h"
#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/WBLabrig.h"

#include <framework/IFramework.h>
#include <svgobj/SVGBase.h>

#include <QApplication>
#include <QDataStream>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>

#include <cstdlib>

namespace {

const char *const kSettings[] = {
    "{\"settings\":[{\"id\":\"idPosValue\",\"value\":\"7\"},{\"id\":\"idPosLenValue\",\"value\":\"150\"}]}",
    "{\"settings\":[{\"id\":\"idPosWidthValue\",\"value\":\"-20\"},{\"id\":\"idPosHeightValue\",\"value\":\"x\"}]}",
    ("{\"settings\":[{\"id\":\"idsShowHighlight\",\"value\":\"1\"},{\"id\":\"idIfFill\",\"value\":\"true\"},"
     "{\"id\":\"idWheelFillColor\",\"value\":\"#80ff0000\"}]}"),
    // Measuring, spring, pulley and force apparatus.
    "{\"settings\":[{\"id\":\"idScaleColor\",\"value\":\"#ff102030\"},{\"id\":\"idPosValue\",\"value\":\"-40\"}]}",
    ("{\"settings\":[{\"id\":\"idForceCount\",\"value\":\"9\"},{\"id\":\"idHookCount\",\"value\":\"-3\"},"
     "{\"id\":\"idCurrentDirection\",\"value\":\"7\"},{\"id\":\"idPosBotValue\",\"value\":\"-100\"}]}"),
    // Circuit apparatus: an empty label, colour texts that are no colour, states out of range.
    ("{\"settings\":[{\"id\":\"idTextContent\",\"value\":\"\"},{\"id\":\"idTextColor\",\"value\":\"none\"},"
     "{\"id\":\"idSwitchState\",\"value\":\"-7\"},{\"id\":\"idSwitchIsConnected\",\"value\":\"yes\"},"
     "{\"id\":\"idBellIsRinging\",\"value\":\"1\"},{\"id\":\"idExtCircleColor\",\"value\":\"zz\"}]}"),
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    CreateFramework(0);
    // Every apparatus once, so that what they set up on first use is not taken for a leak.
    for (int type : CApparatusRegistry::builtTypes()) {
        if (CKVRootObject *obj = createObject_physical(0, type, true))
            obj->Release();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QList<int> types = CApparatusRegistry::builtTypes();
    const int type = types.at(data[0] % types.size());
    auto *obj = static_cast<CWBLabrig *>(createObject_physical(0, type, false));
    if (!obj || !obj->svgBase())
        std::abort();
    CSVGBase *apparatus = obj->svgBase();
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QDataStream in(bytes);
    if (apparatus->load(in)) {
        QString settings;
        obj->GetSettingJson(settings);
        for (const char *json : kSettings)
            obj->SetSettingJson(QString::fromLatin1(json), false, false);
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&image);
            apparatus->paintEx(&painter, QRectF(0, 0, 64, 64), 1);
        }
        QByteArray saved;
        {
            QDataStream out(&saved, QIODevice::WriteOnly);
            if (!apparatus->save(out))
                std::abort();
        }
        auto *back = static_cast<CWBLabrig *>(createObject_physical(0, type, false));
        QDataStream again(saved);
        if (!back->svgBase()->load(again))
            std::abort();
        back->Release();
    }
    obj->Release();
    return 0;
}
