/*
 * Turns a JSON array of photo entries into a position-keyed map for the picture browser.
 */
#include "web/OnlineBrowseList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void COnlineBrowseList::clear()
{
    // The source is kept; just the photos and the position are reset.
    m_photos.clear();
    m_position = -1;
}

bool COnlineBrowseList::setFromJson(const QString &jsonList)
{
    clear();
    const QJsonDocument doc = QJsonDocument::fromJson(jsonList.toUtf8());
    const QJsonArray entries = doc.array();
    for (int i = 0; i < entries.size(); ++i) {
        const QJsonValue url = entries.at(i).toObject().value(QStringLiteral("photoUrl"));
        if (url.isString())
            m_photos.insert(i, url.toString());
    }
    return !m_photos.isEmpty();
}
