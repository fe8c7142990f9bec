#pragma once

#include <QMap>
#include <QString>

// The online photos the picture browser steps through: array position ->
// photo address, and the current position.
class COnlineBrowseList
{
public:
    // Replaces the list with the "photoUrl" strings of jsonList's object
    // entries, keyed by their array position (skipped entries leave gaps),
    // and sets the position to -1. Text that is not a JSON array leaves the
    // list empty. True when the list holds a photo.
    bool setFromJson(const QString &jsonList);
    void clear();

    const QMap<int, QString> &photos() const { return m_photos; }
    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    // What the picture browser shows ("online" for these photos).
    const QString &source() const { return m_source; }
    void setSource(const QString &source) { m_source = source; }

private:
    QString m_source;
    QMap<int, QString> m_photos;
    int m_position = -1;
};
