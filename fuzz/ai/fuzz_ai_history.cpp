// libFuzzer harness: a page's AI history file and the JSON replies AI
// painting reads. The first byte picks the reader (0 the history file, 1 the
// style list, 2 the random template, 3 the named parameters, 4 the server
// parameter store), the rest is its input. Each must answer or refuse, never
// crash, and what the history reader keeps must lie in its folder.

#include "ai/AIGCController.h"
#include "ai/AITaskScheduler.h"
#include "ai/FuncParamManage.h"
#include "ui/ObjectListModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *g_home = nullptr;
CAIGCController *g_ai = nullptr;

QJsonArray arrayOf(const QByteArray &input)
{
    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (document.isArray())
        return document.array();
    return document.isObject() ? QJsonArray{document.object()} : QJsonArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    (void)app;
    // The settings store and its data folder live in a folder of the run's own.
    g_home = new QTemporaryDir;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(name, g_home->filePath(QLatin1String(name)).toUtf8());
    g_ai = new CAIGCController;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    switch (data[0] % 5) {
    case 0: {
        const QString folder = g_home->filePath(QStringLiteral("page/"));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("taskHistoryList.json"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(input);
        file.close();
        const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
        for (const QVariant &row : CAITaskScheduler::readTaskHistoryList(folder)) {
            if (row.userType() != QMetaType::QVariantMap)
                abort();
            for (const char *key : {"pageThumbnailFilePath", "resultThumbnailFilePath", "resultImageFilePath",
                                    "resultImageFilePathPro"}) {
                const QString path = row.toMap().value(QLatin1String(key)).toString();
                if (!path.isEmpty() && !QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(base))
                    abort();
            }
        }
        break;
    }
    case 1: {
        const QJsonDocument document = QJsonDocument::fromJson(input);
        const QJsonObject object = document.object();
        g_ai->onReplyAIGCStyleList(0, object, object.value(QStringLiteral("list")).toArray());
        if (!g_ai->bStyle() && object.value(QStringLiteral("modelGroup")).toString() != QLatin1String("turbo"))
            abort();
        break;
    }
    case 2:
        g_ai->doGetAIGCRandom(1);
        g_ai->onReplyAIGCRandom(0, QJsonDocument::fromJson(input).object());
        break;
    case 3:
        g_ai->onQueryParamByName(0, arrayOf(input));
        if (g_ai->aiModeList().isEmpty())
            abort();
        break;
    default: {
        CFuncParamManage *store = CFuncParamManage::GetInstance();
        store->onGetSysFuncParam(0, arrayOf(input));
        // Whatever arrived, readers of any key answer.
        store->getFuncEnable(QStringLiteral("aitext"));
        store->getFuncValue(QStringLiteral("airttimer"));
        break;
    }
    }
    return 0;
}
