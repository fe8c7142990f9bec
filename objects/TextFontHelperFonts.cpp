/*
 * Fills the font list model from the two groups of the font database and answers style and
 * short-name questions. When a scan ends, initFontList reloads m_fontGroups and lets
 * appendListRows build the rows. searchFont filters the same cached groups without reading the
 * database, so names can only appear once the groups have been loaded. Both clear the model before
 * they append.
 */
#include "objects/TextFontHelper.h"

#include "ui/ObjectListModel.h"

#include <fontdatabase/FontDatabase.h>

#include <QFontDatabase>

namespace {

QVariantMap fontRow(const QString &name, bool selected, bool splitLine)
{
    return {{QStringLiteral("font_name"), name},
            {QStringLiteral("selected"), selected},
            {QStringLiteral("split_line"), splitLine}};
}

} // namespace

void CTextFontHelper::initFontModel(QQmlContext *context)
{
    CFontDatabase *database = CFontDatabase::instance();
    // Connected once only: a second call would otherwise add another connection and fill the list
    // twice per scan. The connection is made before the scan starts, so an early signal is not
    // lost.
    if (!m_populateConnected) {
        m_populateConnected = true;
        // Each finished scan refills the list.
        connect(database, &CFontDatabase::fontsPopulated, this, [this]() { initFontList(QString(), true); });
    }
    database->startPopulateFonts();
    database->refresh();
    m_fontModel->initRoles(QStringLiteral("font_name,selected,split_line"));
    initQmlContext(context);
}

void CTextFontHelper::loadFontGroups()
{
    m_fontGroups.clear();
    int count = 0;
    const QStringList names = CFontDatabase::instance()->localNames(count);
    // The clamp keeps both slices inside the list. With 10 names, a count of 3 gives groups of 3
    // and 7; a count of 12 gives 10 and an empty second group.
    const int split = qBound(0, count, names.size());
    m_fontGroups.append(names.mid(0, split));
    m_fontGroups.append(names.mid(split));
}

QStringList CTextFontHelper::recentFonts() const
{
    if (!m_textParamSource)
        return {};
    const QVariantMap textParam = m_textParamSource();
    const QVariant recent = textParam.value(QStringLiteral("recent_use_font"));
    // Only a list of names counts; a record of another kind gives none.
    if (recent.userType() != QMetaType::QStringList && recent.userType() != QMetaType::QVariantList)
        return {};
    return recent.toStringList();
}

void CTextFontHelper::appendListRows(const QString &current, bool markCurrent)
{
    const QStringList recent = recentFonts();
    QStringList shown;
    // Newest names stand at the end of the stored list, so it is walked backwards: [A, B, A] shows
    // A, then B. A name found in neither group is dropped, so a font that is gone is not offered.
    for (int i = recent.size() - 1; i >= 0; --i) {
        const QString &name = recent.at(i);
        if (shown.contains(name))
            continue;
        for (const QStringList &group : qAsConst(m_fontGroups)) {
            if (group.contains(name)) {
                shown.append(name);
                break;
            }
        }
    }
    QVariantList rows;
    for (int i = 0; i < shown.size(); ++i)
        rows.append(fontRow(shown.at(i), markCurrent && shown.at(i) == current, i == shown.size() - 1));
    for (const QStringList &group : qAsConst(m_fontGroups)) {
        for (int i = 0; i < group.size(); ++i) {
            // A recent name that belongs to a group already has its row in the first section;
            // skipping it here keeps it from showing twice.
            if (recent.contains(group.at(i)))
                continue;
            rows.append(fontRow(group.at(i), markCurrent && group.at(i) == current, i == group.size() - 1));
        }
    }
    if (!rows.isEmpty())
        m_fontModel->append(rows);
}

void CTextFontHelper::initFontList(const QString &current, bool refresh)
{
    m_fontModel->clear();
    if (refresh)
        loadFontGroups();
    appendListRows(current, true);
    if (m_fontModel->rowCount() > 0)
        m_fontModel->updateAll();
}

void CTextFontHelper::searchFont(const QString &keyword)
{
    m_fontModel->clear();
    if (keyword.isEmpty()) {
        appendListRows(QString(), false);
    } else {
        // Hits keep the group order, with no recent section and no split lines.
        QVariantList rows;
        for (const QStringList &group : qAsConst(m_fontGroups)) {
            for (const QString &name : group) {
                if (name.contains(keyword, Qt::CaseInsensitive))
                    rows.append(fontRow(name, false, false));
            }
        }
        if (!rows.isEmpty())
            m_fontModel->append(rows);
    }
    if (m_fontModel->rowCount() > 0)
        m_fontModel->updateAll();
}

QStringList CTextFontHelper::getFontStyles(const QString &fontName) const
{
    // The database may know the listed name under another family name, and Qt is asked for that
    // one; without an answer the listed name itself is tried.
    QString family = CFontDatabase::instance()->family(fontName);
    if (family.isEmpty())
        family = fontName;
    const QStringList styles = QFontDatabase().styles(family);
    return styles.isEmpty() ? QStringList{QStringLiteral("[-]")} : styles;
}

QString CTextFontHelper::getAbbrFamily(const QString &fontName) const
{
    const QString abbr = CFontDatabase::instance()->abbrFamily(fontName);
    return abbr.isEmpty() ? fontName : abbr;
}
