#pragma once

#include <QImage>
#include <QObject>

class CObjectListModel;

// Recent projects and their thumbnails ("urSaveTaskScheduler" in QML). The
// records are not kept yet: nothing is loaded and both models stay empty.
class CURSaveTaskScheduler : public QObject
{
    Q_OBJECT
    // The records were read (an empty list then means there are none).
    Q_PROPERTY(bool recordsLoaded READ recordsLoaded NOTIFY recordsLoadedChanged)

public:
    explicit CURSaveTaskScheduler(QObject *parent = nullptr);

    // Reloads the records of recently used projects; not available yet (logged).
    Q_INVOKABLE void loadRecords();
    // Adds or refreshes the record of an opened or saved file; not kept yet (logged).
    void addRecord(const QString &path);
    // The short list of recent records ("fileRecordsModel"; roles file, path).
    CObjectListModel *getRecordsModel() const;
    // Every recent record (same roles).
    CObjectListModel *getRecordsMoreModel() const;
    // The thumbnail of a record; null while there are no records.
    QImage loadImage(const QString &key) const;
    // False while the records cannot be read yet.
    bool recordsLoaded() const { return false; }

signals:
    void recordsLoadedChanged();

private:
    CObjectListModel *m_records;
    CObjectListModel *m_moreRecords;
};
