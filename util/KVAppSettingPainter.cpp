/*
 * Passes the painter calls of the settings store on to the catalogue object in d->painter, which
 * holds the state. What is added here is the surroundings the catalogue needs: its folders and a
 * translation callback, both supplied anew with each get_painter_param() call.
 */
#include "util/KVAppSetting.h"
#include "util/KVAppSettingPrivate.h"
#include "util/KVTranslator.h"

#include <QDir>

namespace {

CKVPainterCatalog::Translate translator()
{
    // The translator is looked up when the callback runs, not when it is made.
    return [](const QString &key, const QString &fallback) {
        return CKVTranslator::GetInstance()->getString(key, fallback);
    };
}

} // namespace

QVariantList CKVAppSetting::get_painter_param(QString type, QString key, bool erase)
{
    // Calling getPainterCustomPath() here also creates the custom folder if it does not exist yet.
    const CKVPainterCatalog::Folders folders{getCommonSkinPath(), getSharePath(), getPainterCustomPath()};
    return d->painter.get_painter_param(type, key, erase, folders, translator());
}

QVariantMap CKVAppSetting::get_painter_current_param(bool erase)
{
    return d->painter.get_painter_current_param(erase);
}

void CKVAppSetting::set_painter_current_param(QVariantMap value, bool erase)
{
    d->painter.set_painter_current_param(value, erase);
}

void CKVAppSetting::delete_custom_painter(int idxPainter)
{
    d->painter.delete_custom_painter(idxPainter);
}

void CKVAppSetting::rename_custom_painter(int idxPainter, QString strPainterName)
{
    d->painter.rename_custom_painter(idxPainter, strPainterName);
}

void CKVAppSetting::setup_custom_painter()
{
    d->painter.setup_custom_painter();
}

bool CKVAppSetting::isPainterCatalogueBuilt() const
{
    return d->painter.isBuilt();
}

// Both results come back through the reference parameters.
void CKVAppSetting::get_custom_painter_index(int &catalogIndex, int &lastItemIndex)
{
    d->painter.get_custom_painter_index(catalogIndex, lastItemIndex);
}

QString CKVAppSetting::getPainterCustomPath()
{
    // Relies on getPainterPath() ending in a slash.
    const QString path = getPainterPath() + QStringLiteral("custom/");
    QDir().mkpath(path);
    return path;
}
