#pragma once

#include <QString>
#include <QThread>

#include <qimageex/QImageEx.h>

// The camera-RAW reader thread, owned by the main window and driven by the
// RAW-open dialog ("rawReader" in QML). Decoding comes with the file-format
// subsystem: until then isAvailable() answers false and no picture is made, so
// the window tells the user such files cannot be opened yet.
//
// Seam `CAdvanceRawReader`, for PDF, EPS and camera RAW import: `isAvailable()` answers false and no picture is
// decoded, so a RAW file opens nothing and the user is told so.
class CAdvanceRawReader : public QThread
{
    Q_OBJECT

public:
    explicit CAdvanceRawReader(QObject *parent = nullptr);
    ~CAdvanceRawReader() override;

    virtual bool isAvailable() const;
    // Waits for the decoding the dialog started and hands out its picture;
    // false (image untouched) when there is none.
    virtual bool getResultImage(QImageEx &image);

signals:
    // A user-visible text.
    void notifyFailedMessage(const QString &message);
};
