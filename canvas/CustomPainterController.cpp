/*
 * Makes, lists, renames and deletes the user's own brushes. A brush starts as a picture, from a
 * file or the selection, which the paint engine turns into a preset and a preview; its entry then
 * goes into a JSON catalogue as three parallel lists, where one index means one brush. Changes
 * read the lists, edit the copies, write them back and save, and only then are the settings and
 * the host told. Adding makes the files first and removes them again if the catalogue cannot be
 * saved. The host is shared by all controllers.
 */
#include "canvas/CustomPainterController.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/JsonUtil.h>
#include <kvpainter/IKvControllerApi.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSize>
#include <QVariantMap>

#include <algorithm>

namespace {

// Together these keys spell the catalogue's layout: "catalog_brush" holds "custom", and "items"
// holds an object "custom" with the arrays "icon", "name" and "kpp".
const QString kCatalogueFile = QStringLiteral("custom_painter_brush.json");
const QString kCustom = QStringLiteral("custom");
const QString kCatalogBrush = QStringLiteral("catalog_brush");
const QString kItems = QStringLiteral("items");
const QString kIcon = QStringLiteral("icon");
const QString kName = QStringLiteral("name");
const QString kKpp = QStringLiteral("kpp");
// A picture larger than this on a side is not decoded at all: it could not
// make a brush even after cropping, and decoding it would take the memory of
// tens of such brushes.
const int kMaxDecodeSide = 16384;
// Counts the area, not the sides: 1100 x 900 stays as it is, while 4000 x 2000 is scaled down.
const qint64 kMaxTipPixels = 1000000;

// Returns a reference so that setHost() can assign through it. Being local to the function, the
// pointer is set up on first use, whatever the order in which other statics start.
ICustomPainterHost *&hostSlot()
{
    static ICustomPainterHost *current = nullptr;
    return current;
}

// A value that is no array gives an empty list, and an entry that is no string gives an empty
// string, so the positions still match those of the other two lists.
QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &entry : value.toArray())
        list.append(entry.toString());
    return list;
}

// A folder's canonical path with a trailing separator; empty when missing.
QString canonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The separator keeps a prefix test from accepting a neighbour such as "custom2" for "custom".
    return canonical.isEmpty() ? QString() : canonical + QLatin1Char('/');
}

} // namespace

CCustomPainterController::CCustomPainterController()
{
    const QString folder = painterFolder();
    m_path = folder + kCatalogueFile;
    loadCatalogue();
}

CCustomPainterController::~CCustomPainterController() = default;

// The host is not owned. Whoever sets it must set null before it goes away; the methods here check
// for null before using it.
void CCustomPainterController::setHost(ICustomPainterHost *host)
{
    hostSlot() = host;
}

ICustomPainterHost *CCustomPainterController::host()
{
    return hostSlot();
}

// Creates the folder when needed and returns an empty string if it still does not exist.
QString CCustomPainterController::painterFolder()
{
    const QString folder = CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("painter/");
    UtilFunction::makePath(folder);
    return QFileInfo::exists(folder) ? folder : QString();
}

QString CCustomPainterController::defaultNamePrefix()
{
    return CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_MODEL_FILTER_CUSTOM"),
                                                   QStringLiteral("custom painter"));
}

// Every early return leaves an empty catalogue, which appendCatalogEntry() takes as the sign to
// start a new one. The next brush saved then replaces the file's content.
void CCustomPainterController::loadCatalogue()
{
    m_catalogue = QJsonObject();
    QFile file(m_path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QByteArray text = file.readAll();
    if (text.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        writeLog(QStringLiteral("custom brush catalogue %1 is not valid JSON; it counts as empty").arg(m_path));
        return;
    }
    const QJsonObject root = doc.object();
    // Both keys are required; an object with just one of them is treated like no catalogue.
    if (root.contains(kCatalogBrush) && root.contains(kItems))
        m_catalogue = root;
}

bool CCustomPainterController::saveCatalogue()
{
    // Written aside and put in place whole: a failed write keeps the old file.
    QSaveFile file(m_path);
    const QByteArray text = QJsonDocument(m_catalogue).toJson(QJsonDocument::Indented);
    // The old file is untouched until commit(). Leaving before it, even after a short write,
    // discards the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        writeLog(QStringLiteral("custom brush catalogue %1 not written: %2").arg(m_path, file.errorString()));
        return false;
    }
    return true;
}

bool CCustomPainterController::isEmpty() const
{
    return m_catalogue.isEmpty();
}

bool CCustomPainterController::isCustomCatalog() const
{
    return !m_catalogue.isEmpty() && m_catalogue.value(kCatalogBrush).toString() == kCustom
           && m_catalogue.value(kCatalogBrush).isString();
}

// Cuts the three lists to the shortest, so that an index valid in one is valid in all. With 3
// icons, 2 names and 3 presets, 2 brushes remain and the surplus icon and preset are passed over.
void CCustomPainterController::readEntries(QStringList &icons, QStringList &names, QStringList &kpps) const
{
    const QJsonObject custom = m_catalogue.value(kItems).toObject().value(kCustom).toObject();
    icons = strings(custom.value(kIcon));
    names = strings(custom.value(kName));
    kpps = strings(custom.value(kKpp));
    const int count = std::min({icons.size(), names.size(), kpps.size()});
    icons = icons.mid(0, count);
    names = names.mid(0, count);
    kpps = kpps.mid(0, count);
}

void CCustomPainterController::writeEntries(QJsonObject &catalogue, const QStringList &icons,
                                            const QStringList &names, const QStringList &kpps)
{
    QJsonObject custom;
    custom.insert(kIcon, QJsonArray::fromStringList(icons));
    custom.insert(kName, QJsonArray::fromStringList(names));
    custom.insert(kKpp, QJsonArray::fromStringList(kpps));
    // Values taken from a QJsonObject are copies, so the changed object has to be inserted again
    // at each level. Other members of "items" are carried over as they are.
    QJsonObject items = catalogue.value(kItems).toObject();
    items.insert(kCustom, custom);
    catalogue.insert(kItems, items);
}

QVariant CCustomPainterController::getCustomPainterItems() const
{
    if (!isCustomCatalog() || !m_catalogue.contains(kItems))
        return QVariant(QVariantMap());
    QStringList icons, names, kpps;
    readEntries(icons, names, kpps);
    QVariantMap items = m_catalogue.value(kItems).toObject().toVariantMap();
    // Replaces the raw lists by the levelled ones, so the caller also gets three lists of equal
    // length.
    items.insert(kCustom, QVariantMap{{kIcon, icons}, {kName, names}, {kKpp, kpps}});
    return QVariant(items);
}

// Starts from 0, so an empty list gives 0 and the numbering begins at 1. The prefix is the
// translated one: names made under another language are measured against the present prefix.
int CCustomPainterController::maxDefaultNameNumber(const QStringList &names)
{
    const QString prefix = defaultNamePrefix();
    int highest = 0;
    for (const QString &name : names)
        highest = std::max(highest, UtilFunction::numberAfterPrefix(name, prefix));
    return highest;
}

int CCustomPainterController::getMaxCustomPainterNumber() const
{
    QStringList icons, names, kpps;
    readEntries(icons, names, kpps);
    return maxDefaultNameNumber(names);
}

// Keeps the next number one above the highest in use. If brush 5 goes and 3 is then the highest,
// the next default name gets 4. The stored value is written only when it differs.
void CCustomPainterController::setCustomPainterSeq(int highest)
{
    if (highest + 1 != UtilFunction::getNextPainterNumber())
        UtilFunction::setNextPainterNumber(highest + 1);
}

int CCustomPainterController::customPainterSeq()
{
    return UtilFunction::getNextPainterNumber() - 1;
}

// Finds the smallest rectangle holding every pixel that is not fully transparent; even a faint
// alpha of 1 counts. A picture without an alpha channel counts as opaque throughout, and one with
// no visible pixel gives a null rectangle.
QRect CCustomPainterController::opaqueBounds(const QImage &source)
{
    if (source.isNull())
        return QRect();
    // The conversion guarantees one 32-bit QRgb per pixel, which the scan below reads directly.
    const QImage image = source.hasAlphaChannel() ? source.convertToFormat(QImage::Format_ARGB32) : source;
    if (!source.hasAlphaChannel())
        return image.rect();
    // The bounds start inside out, so the first row with a visible pixel sets all four; right
    // still at -1 afterwards means there was none.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // Both corners are inclusive: (2, 1) to (5, 3) is 4 x 3 pixels.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage CCustomPainterController::cropToOpaque(const QImage &image)
{
    if (image.depth() != 32)
        return image;
    // A fully transparent picture has empty bounds and comes back whole, not as a null image.
    const QRect r = opaqueBounds(image);
    if (!r.isEmpty() && r.size() != image.size())
        return image.copy(r);
    return image;
}

QImage CCustomPainterController::loadBrushPicture(const QString &path)
{
    QImageReader reader(path);
    // Asks for the size before anything is decoded. Formats that cannot tell it give an invalid
    // size and are read all the same.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxDecodeSide || size.height() > kMaxDecodeSide)) {
        writeLog(QStringLiteral("brush picture %1 is %2 x %3: too large to read")
                     .arg(path)
                     .arg(size.width())
                     .arg(size.height()));
        return QImage();
    }
    // If reading fails the image is null; its depth is 0, so cropToOpaque() hands it back
    // unchanged and the caller sees the null.
    return cropToOpaque(reader.read());
}

// Gives a null image when there is no framework, document, page or selection, which
// buildCustomBrush() reports as no picture.
QImage CCustomPainterController::selectionImage()
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!page)
        return QImage();
    QList<CKVRootObject *> objects;
    QList<QGraphicsItem *> items;
    page->getSelection(objects, items);
    if (objects.isEmpty())
        return QImage();
    QRect out;
    const QImage image = page->renderObjects(Qt::white, 0, objects, items, out, false);
    return cropToOpaque(image);
}

// Makes the tip, preset and preview files of one brush. An empty sourcePath means the current
// selection. previewPath and presetName are written only on success, so they mean nothing after a
// false.
bool CCustomPainterController::buildCustomBrush(int keepColor, QString &previewPath, QString &presetName,
                                                const QString &sourcePath)
{
    QImage image = sourcePath.isEmpty() ? selectionImage() : loadBrushPicture(sourcePath);
    if (image.isNull()) {
        writeLog(QStringLiteral("custom brush not made: no picture in \"%1\"").arg(sourcePath));
        return false;
    }
    IFramework *framework = GetFramework();
    IKvControllerApi *engine = framework ? framework->getPainterEngine() : nullptr;
    ICustomPainterHost *owner = host();
    // Without the engine there is nothing to make a preset with; the user gets the loading prompt
    // and no file has been written yet.
    if (!engine) {
        if (owner)
            owner->showPainterLoadingPrompt();
        return false;
    }
    // Taken before scaling and conversion, so the key belongs to the cropped picture at its full
    // size.
    const QString key = GetJsonUtil()->getImageKey(image);
    const QString tipFolder = engine->getBrushTipFolder();
    QDir().mkpath(tipFolder);
    const QString customFolder = CKVAppSetting::GetInstance()->getPainterCustomPath();
    // keepColor is part of the name, because the same picture can serve as a tip in both modes.
    const QString tipPath = tipFolder + key + QLatin1Char('_') + QString::number(keepColor) + QStringLiteral(".png");
    // The time down to the millisecond gives each brush its own preset and preview, even when two
    // are made from one picture and share the tip.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const QString preset = key + stamp + QStringLiteral(".kpp");
    const QString preview = customFolder + key + stamp + QStringLiteral(".png");

    // Multiplied as qint64 so that a very large selection does not overflow int. The ratio is
    // kept: 4000 x 2000 becomes 1000 x 500.
    if (qint64(image.width()) * image.height() > kMaxTipPixels)
        image = image.scaled(1000, 1000, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Low-depth pictures, such as indexed ones, are brought to 8-bit grey when they hold only
    // greys, otherwise to ARGB32. Grayscale8 and anything from 24 bits up stay as they are.
    if (image.format() != QImage::Format_Grayscale8 && image.depth() < 24)
        image = image.convertToFormat(image.allGray() ? QImage::Format_Grayscale8 : QImage::Format_ARGB32);
    // A tip already on disk under this name is used again, not rewritten.
    if (!QFileInfo::exists(tipPath) && !image.save(tipPath)) {
        writeLog(QStringLiteral("custom brush not made: the tip %1 did not save").arg(tipPath));
        return false;
    }
    // With keepColor 0 a grey copy is stored next to the tip under its own key. A failure here is
    // logged and does not stop the brush, since the engine is given tipPath below.
    if (keepColor == 0) {
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        if (!grey.isNull()) {
            const QString greyPath = tipFolder + GetJsonUtil()->getImageKey(grey) + QStringLiteral(".png");
            if (!QFileInfo::exists(greyPath) && !grey.save(greyPath, "PNG"))
                writeLog(QStringLiteral("custom brush: the grey tip %1 did not save").arg(greyPath));
        }
    }
    const QVariantMap params{{QStringLiteral("custom_brush"), tipPath},
                             {QStringLiteral("custom_save_kpp"), QString(customFolder + preset)},
                             {QStringLiteral("preview_file"), preview},
                             {QStringLiteral("preview_size"), QSize(400, 100)},
                             {QStringLiteral("spacing"), 1.0},
                             {QStringLiteral("brushApplication"), keepColor}};
    // Set before the command, so that it is in place when the engine makes the preview; null when
    // no host is set.
    engine->setBrushPreviewCallback(owner ? owner->customPainterPreviewCallback() : nullptr);
    engine->brushCommand(params, true, QStringLiteral("custom_brush"));
    // The engine writes both files or neither.
    if (!QFileInfo::exists(customFolder + preset)) {
        writeLog(QStringLiteral("custom brush not made: the engine wrote no preset for %1").arg(tipPath));
        return false;
    }
    // The two are kept differently: the preview as a full path, the preset as a bare file name
    // that later needs the custom folder put in front.
    previewPath = preview;
    presetName = preset;
    return true;
}

// Returns the extended catalogue and leaves m_catalogue alone, so that the caller can still go
// back to the old one.
QJsonObject CCustomPainterController::appendCatalogEntry(const QString &name, const QString &previewPath,
                                                         const QString &presetName) const
{
    if (m_catalogue.isEmpty()) {
        QJsonObject custom;
        custom.insert(kIcon, QJsonArray{previewPath});
        custom.insert(kName, QJsonArray{name});
        custom.insert(kKpp, QJsonArray{presetName});
        QJsonObject root;
        root.insert(kCatalogBrush, kCustom);
        root.insert(kItems, QJsonObject{{kCustom, custom}});
        return root;
    }
    QStringList icons, names, kpps;
    // The lists come back equally long, so the three values appended below share one index even if
    // the stored lists were uneven.
    readEntries(icons, names, kpps);
    icons.append(previewPath);
    names.append(name);
    kpps.append(presetName);
    QJsonObject next = m_catalogue;
    writeEntries(next, icons, names, kpps);
    return next;
}

bool CCustomPainterController::addCustomPainter(const QString &name, int keepColor, const QString &sourcePath)
{
    QString preview;
    QString preset;
    // Any non-zero keepColor becomes 1, as the value goes into the tip's file name and to the
    // engine.
    if (!buildCustomBrush(keepColor ? 1 : 0, preview, preset, sourcePath))
        return false;
    const QJsonObject next = appendCatalogEntry(name, preview, preset);
    if (next.isEmpty())
        return false;
    const QJsonObject previous = m_catalogue;
    m_catalogue = next;
    if (!saveCatalogue()) {
        // Not listed, so not kept: the brush's own files go again.
        m_catalogue = previous;
        removeBrushFile(preview);
        removeBrushFile(CKVAppSetting::GetInstance()->getPainterCustomPath() + preset);
        return false;
    }
    // Only after the catalogue is on disk, as in the delete and rename below.
    CKVAppSetting::GetInstance()->setup_custom_painter();
    return true;
}

// Deletes a brush's preset or preview. canonicalFilePath() resolves links and "..", so the folder
// test compares real locations; it is empty for a file that does not exist, and then there is
// nothing to do.
void CCustomPainterController::removeBrushFile(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        return;
    // Only files the brushes were written to: the catalogue is a plain file
    // anyone can edit, so its paths are not trusted further than that.
    const QString custom = canonicalFolder(CKVAppSetting::GetInstance()->getPainterCustomPath());
    if (custom.isEmpty() || !canonical.startsWith(custom) || !info.isFile()) {
        writeLog(QStringLiteral("custom brush file %1 left alone: not in the brush folder").arg(path));
        return;
    }
    if (!QFile::remove(canonical))
        writeLog(QStringLiteral("custom brush file %1 not deleted").arg(canonical));
}

// Removes the entry and its own files. The tip picture stays, since other brushes made from the
// same picture may use it. An index out of range does nothing.
void CCustomPainterController::deleteCustomPainter(int index)
{
    QStringList icons, names, kpps;
    readEntries(icons, names, kpps);
    if (index < 0 || index >= icons.size())
        return;
    const QString icon = icons.at(index);
    const QString kpp = kpps.at(index);
    bool shared = false;
    // Two entries can name the same preview; the file is then kept for the one that remains.
    for (int i = 0; i < icons.size(); ++i)
        shared = shared || (i != index && icons.at(i) == icon);
    icons.removeAt(index);
    names.removeAt(index);
    kpps.removeAt(index);
    if (!shared)
        removeBrushFile(icon);
    // Accepts a bare file name only: for "a/b.kpp" fileName() is "b.kpp", the two differ, and no
    // file is touched.
    if (!kpp.isEmpty() && QFileInfo(kpp).fileName() == kpp)
        removeBrushFile(CKVAppSetting::GetInstance()->getPainterCustomPath() + kpp);
    writeEntries(m_catalogue, icons, names, kpps);
    saveCatalogue();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    setting->setup_custom_painter();

    ICustomPainterHost *owner = host();
    if (owner) {
        if (!icons.isEmpty()) {
            int catalogue = -1;
            int last = -1;
            setting->get_custom_painter_index(catalogue, last);
            // Picks the brush that moved into the freed place, or the one before it when the end
            // was removed. If last is 1 after the removal, deleting index 2 selects 1, and
            // deleting index 1 selects the brush that followed it.
            if (catalogue >= 0)
                owner->switchPainterItem(catalogue, index > last ? index - 1 : index);
            owner->notifyCustomPainterChanged();
        } else {
            // No custom brush is left to select, so the choice goes to item 0 of catalogue 0.
            owner->switchPainterItem(0, 0);
        }
    }
    setCustomPainterSeq(maxDefaultNameNumber(names));
}

// Accepts a name another brush already has, because entries are told apart by index alone. An
// index out of range does nothing.
void CCustomPainterController::renameCustomPainter(int index, const QString &name)
{
    QStringList icons, names, kpps;
    readEntries(icons, names, kpps);
    if (index < 0 || index >= icons.size())
        return;
    if (names.at(index) != name)
        names[index] = name;
    writeEntries(m_catalogue, icons, names, kpps);
    saveCatalogue();
    CKVAppSetting::GetInstance()->setup_custom_painter();
    if (ICustomPainterHost *owner = host())
        owner->notifyCustomPainterChanged();
    // A new name can add or take away the highest default number, so the next one is worked out
    // again.
    setCustomPainterSeq(maxDefaultNameNumber(names));
}
