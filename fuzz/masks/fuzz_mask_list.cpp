// libFuzzer harness: one input is the deciphered text of a custom mask list
// ("mask.dat"). The first byte is the entry index a delete names, the rest the
// list. It is read into the mask list's custom category, whose pictures must
// lie in the mask folder; a new mask is entered into it (or the list refused);
// it is written enciphered, read back and an entry deleted, and no file
// outside the folder's masks may go.

#include "materials/MaterialController.h"
#include "objects/CustomMaskController.h"
#include "objects/CustomMaskHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *g_home = nullptr;
QString g_folder;
QString g_keep;

// The window's side of the custom masks over the material library.
class MaskListHost : public ICustomMaskHost
{
public:
    explicit MaskListHost(CMaterialController *library)
        : m_library(library)
    {
    }
    IKvPage *currentPage() override { return nullptr; }
    CKVRootObject *selectedObject() override { return nullptr; }
    QString customMaskFolder() override { return g_folder; }
    QString readCustomMaskList(const QString &) override { return text; }
    bool saveCustomMaskList(const QString &folder, const QJsonObject &list) override
    {
        return m_library->saveCustomMaskObject(folder, list);
    }
    void rebuildMaskList() override { m_library->rebuildMaskObject(QStringLiteral("mask")); }
    void deleteCustomMaskFile(const QString &fileName, int itemIndex) override
    {
        m_library->deleteCustomMaskFile(fileName, itemIndex);
    }
    QImage customMaskSource() override { return QImage(); }
    void setCustomMaskSource(const QImage &) override {}
    void showFullWindowDialog(const QString &, const QString &) override {}
    bool isUserLoggedOn() override { return true; }
    void runLoginDialog() override {}
    void customMaskAdded() override {}
    void createSelectionFromShape() override {}
    void setParamForImageSelect(const QVariantMap &) override {}
    void setOnlineProcessValue(const QString &, const QVariant &) override {}

    QString text;

private:
    CMaterialController *m_library;
};

CMaterialController *g_library = nullptr;

void checkItemsInFolder()
{
    for (const QVariant &row : g_library->customMasks()) {
        const QVariantMap item = row.toMap();
        const QString mask = item.value(QStringLiteral("mask")).toString();
        const QString thumb = QUrl(item.value(QStringLiteral("thumb")).toString()).toLocalFile();
        for (const QString &path : {mask, thumb}) {
            if (QFileInfo(path).absolutePath() + QLatin1Char('/') != g_folder)
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    (void)app;
    g_home = new QTemporaryDir;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(name, g_home->filePath(QLatin1String(name)).toUtf8());
    g_folder = QDir::cleanPath(g_home->filePath(QStringLiteral("custommask/mask"))) + QLatin1Char('/');
    QDir().mkpath(g_folder);
    // A file beside the folder that no list may remove.
    g_keep = g_home->filePath(QStringLiteral("custommask/keep_s.png"));
    QFile keep(g_keep);
    if (keep.open(QIODevice::WriteOnly))
        keep.write("keep");
    g_library = new CMaterialController;
    g_library->setCustomMaskFolder(g_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int index = data[0] % 8;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    for (const QString &name : QDir(g_folder).entryList(QDir::Files))
        QFile::remove(g_folder + name);

    // The list as the mask list reads it.
    const QJsonDocument document = QJsonDocument::fromJson(input);
    const QVariantList items = CMaterialController::customMaskItems(g_folder, document.object());
    for (const QVariant &row : items) {
        if (QFileInfo(row.toMap().value(QStringLiteral("mask")).toString()).absolutePath() + QLatin1Char('/')
            != g_folder)
            std::abort();
    }

    // A new mask entered into it: the list is refused or grows by its entry.
    MaskListHost host(g_library);
    host.text = QString::fromUtf8(input);
    CCustomMaskController masks(&host);
    QImage mask(3, 2, QImage::Format_Grayscale8);
    mask.fill(128);
    masks.saveCustomMask(g_folder, mask);
    checkItemsInFolder();

    // Written enciphered, read back and an entry deleted by a name from the list.
    if (document.isObject() && g_library->saveCustomMaskObject(g_folder, document.object())) {
        if (g_library->readCustomMaskObject(g_folder).isEmpty())
            std::abort();
        g_library->rebuildMaskObject(QStringLiteral("mask"));
        checkItemsInFolder();
        const QVariantList shown = g_library->customMasks();
        const QString file = index < shown.size() ? shown.at(index).toMap().value(QStringLiteral("file")).toString()
                                                  : QStringLiteral("../keep_s.png");
        masks.doDeleteCustomMaskFile(file, index);
    }
    if (!QFileInfo::exists(g_keep))
        std::abort();
    return 0;
}
