// libFuzzer harness: a reply body of the back end. The first byte picks the
// reader, the rest is the body it reads (with transport code 0, as a finished
// transfer gives it). Every reader must answer or stay silent, never crash.
// Online services are off in the harness's settings, so a reader that would
// fetch a result address sends nothing.

#include "net/http/NetworkUtility.h"
#include "net/http/ReplyEnvelope.h"
#include "net/http/ResultFile.h"
#include "util/KVAppSetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

CNetworkUtility *utility()
{
    static CNetworkUtility *n = new CNetworkUtility(CServerUrlTable());
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    static QTemporaryDir root;
    (void)app;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(name, root.filePath(QString::fromLatin1(name)).toUtf8());
    const QString install = root.filePath(QStringLiteral("install"));
    QDir().mkpath(install + QStringLiteral("/setting"));
    QFile ini(install + QStringLiteral("/setting/setting.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[KVSetting]\nOnlineMode=false\n");
    ini.close();
    CKVAppSetting::setInstallationFolder(install);
    CKVAppSetting::GetInstance();
    utility();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const int which = data[0] % 24;
    const QByteArray body(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const auto ok = QNetworkReply::NoError;
    CNetworkUtility *n = utility();
    const QString folder = QDir::tempPath() + QStringLiteral("/");
    switch (which) {
    case 0: {
        const CReplyEnvelope e = CReplyEnvelope::read(body);
        (void)e.dataObject();
        (void)e.dataArray();
        (void)e.result();
        const QString text = QString::fromUtf8(body);
        // Names built from outside text never leave their folder.
        for (const QString &name : {resultfile::contentName(body, text), resultfile::addressName(text),
                                    resultfile::safeComponent(text)}) {
            if (name.contains(QLatin1Char('/')) || name == QLatin1String(".."))
                __builtin_trap();
        }
        break;
    }
    case 1: n->onLogin(ok, body); break;
    case 2: n->onUserInfo(ok, body); break;
    case 3: n->onUserMessageList(ok, body); break;
    case 4: n->onQueryParamByName(QStringLiteral("n"), QStringLiteral("5"), ok, body); break;
    case 5: n->onReplyAIGCStyleList(ok, body, QStringLiteral("xl")); break;
    case 6: n->onReplyAIGCRandom(ok, body); break;
    case 7: n->onCanvasJsonFile(ok, body); break;
    case 8: n->onUserFavoriteList(ok, body); break;
    case 9: n->onMaterialClassList(QStringLiteral("1"), ok, body); break;
    case 10: n->onMaterialCatagoryList(QStringLiteral("1"), ok, body); break;
    case 11: n->onMaterialItemList(QStringLiteral("1"), 2, 3, QStringLiteral("k"), 1, 10, ok, body); break;
    case 12: n->onTextMaterialItemList(QStringLiteral("1"), 2, 3, QString(), 1, 10, ok, body); break;
    case 13: n->onDownloadImage(QStringLiteral("c"), QStringLiteral("1"), folder + QStringLiteral("none/x"),
                                QString(), QString(), ok, body); break;
    case 14: n->readAddressReply(true, ok, body); break;
    case 15: n->readPictureReply(0, {{QStringLiteral("imgfile"), QStringLiteral("a.png")}}, ok, body); break;
    case 16: n->readPictureReply(1, {}, ok, body); break;
    case 17: n->readFillingReply(QStringLiteral("m.png"), ok, body); break;
    case 18: n->readBeautyReply("doFaceBeauty", folder + QStringLiteral("a.png"), ok, body); break;
    case 19: n->readImageJobReply(data[0] % 5, folder + QStringLiteral("a.png"), folder, ok, body); break;
    case 20: n->readUploadReply(QStringLiteral("t"), QStringLiteral("f"), QStringLiteral("u"), ok, body); break;
    case 21: n->readViewMessageReply(ok, body); break;
    case 22: n->readSpreadReply(true, {{QStringLiteral("source"), QStringLiteral("16")}}, ok, body); break;
    default: n->onReplyPuzzleParams(QStringLiteral("../x"), QStringLiteral("j"), ok, body); break;
    }
    // Items of fetches that the online gate held back die with nothing sent.
    for (QObject *child : n->children())
        delete child;
    return 0;
}
