// libFuzzer harness: what the material engine reads from the back end and
// from its cache files. The first byte picks the reader: 0 a picture class
// list, 1 a picture category list, 2 a picture item page, 3 a text category
// list, 4 a text item page, 5 a search reply, 6 a cache file's bytes, 7 a
// custom mask list; the rest is its JSON (or the file). The engine starts from a catalogue with a
// sticker class (2), a mask class (3) and a text class (101). Whatever comes,
// no stored item list grows beyond the positions a list may hold and no file
// is written outside the data folder.

#include "materials/MaterialController.h"
#include "materials/ZoMaterialManage.h"
#include "util/KVAppSetting.h"
#include "util/LocalFileCrypt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *g_root = nullptr;

void checkItemLists(const QJsonValue &value)
{
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            checkItemLists(element);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("itemlist")).toArray().size() > kMaxMaterialPositions)
            abort();
        for (const QJsonValue &member : object)
            checkItemLists(member);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_root = new QTemporaryDir;
    qputenv("XDG_DATA_HOME", g_root->filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", g_root->filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", g_root->filePath(QStringLiteral("cache")).toUtf8());
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    (void)app;
    // Offline: nothing is asked of a back end, cache files are written plain.
    QDir().mkpath(g_root->filePath(QStringLiteral("install/setting")));
    QFile ini(g_root->filePath(QStringLiteral("install/setting/setting.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[KVSetting]\nOnlineMode=false\n");
    ini.close();
    CKVAppSetting::setInstallationFolder(g_root->filePath(QStringLiteral("install")));
    CKVAppSetting::GetInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    const QJsonDocument document = QJsonDocument::fromJson(input);
    CZoMaterialManage manage;
    manage.setTimings(1, 1800000, 100);
    manage.onMaterialClassList(QStringLiteral("0"), 0,
                               QJsonArray{QJsonObject{{"cid", 2}, {"ename", "sticker"}}, QJsonObject{{"cid", 3}, {"ename", "mask"}}});
    manage.onMaterialClassList(QStringLiteral("1"), 0, QJsonArray{QJsonObject{{"cid", 101}, {"ename", "title"}}});
    manage.onMaterialCatagoryList(QStringLiteral("1"), 0, QJsonArray{QJsonObject{{"catagoryId", 1011}, {"parentId", 101}}});
    manage.onMaterialCatagoryList(QStringLiteral("0"), 0, QJsonArray{QJsonObject{{"catagoryId", 21}, {"parentId", 2}}});
    manage.selectMaterialList(QStringLiteral("0"), 2, 21, 0, 0, 20);
    switch (data[0] % 8) {
    case 0:
        manage.onMaterialClassList(QStringLiteral("0"), 0, document.array());
        break;
    case 1:
        manage.onMaterialCatagoryList(QStringLiteral("0"), 0, document.array());
        break;
    case 2:
        manage.onMaterialItemList(QStringLiteral("0"), 0, document.object());
        manage.onMaterialItemList(QStringLiteral("0"), -1, document.object());
        break;
    case 3:
        manage.onMaterialCatagoryList(QStringLiteral("1"), 0, document.array());
        break;
    case 4:
        manage.onMaterialItemList(QStringLiteral("1"), 0, document.object());
        break;
    case 5:
        manage.searchMaterialList(QStringLiteral("0"), 2, QStringLiteral("cat"), 0, 10);
        manage.onSearchMaterialItemList(QStringLiteral("0"), 0, document.object());
        break;
    case 7: {
        // Every mask the list shows is a picture of its own folder.
        const QString folder = manage.dataFolder() + QStringLiteral("custommask/");
        QDir().mkpath(folder);
        CLocalFileCrypt().writeEncryptedFile(folder + QStringLiteral("mask.dat"), QString::fromUtf8(input));
        const QVariantList items =
            CMaterialController::customMaskItems(folder, CMaterialController::customMaskList(folder));
        for (const QVariant &item : items) {
            const QString mask = item.toMap().value(QStringLiteral("mask")).toString();
            if (!mask.startsWith(folder) || mask.mid(folder.size()).contains(QLatin1Char('/')))
                abort();
        }
        break;
    }
    default: {
        QDir().mkpath(manage.dataFolder() + QStringLiteral("sticker"));
        QFile file(manage.dataFolder() + QStringLiteral("sticker/sticker_v2.json"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(input);
        file.close();
        const QJsonObject read = manage.readLocalMaterialFile(QStringLiteral("sticker"), QStringLiteral("2"));
        checkItemLists(read);
        break;
    }
    }
    manage.stopManage();
    for (const char *key : {"picture_material", "text_material", "sticker", "mask"})
        checkItemLists(manage.cachedList(QString::fromLatin1(key)));
    // Every file the engine wrote lies in the data folder.
    QDirIterator it(g_root->path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(g_root->filePath(QStringLiteral("data/"))) && !path.startsWith(g_root->filePath(QStringLiteral("install/")))
            && !path.startsWith(g_root->filePath(QStringLiteral("config/"))) && !path.startsWith(g_root->filePath(QStringLiteral("cache/"))))
            abort();
    }
    // The next input starts from no cache files.
    const QStringList keys = QDir(manage.dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &key : keys)
        QDir(manage.dataFolder() + key).removeRecursively();
    return 0;
}
