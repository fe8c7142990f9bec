#pragma once

#include <QString>
#include <QThread>

class CKVMainWindow;

// Loads the chosen pages of one PDF file, one document per page, by running
// the window's loadPdfPages on its own thread. One thread per load.
class PdfLoadingThread : public QThread
{
    Q_OBJECT

public:
    PdfLoadingThread(const QString &path, bool isObject, const QString &objectType, CKVMainWindow *window);
    // Asks the load to stop and waits for it.
    ~PdfLoadingThread() override;

    bool succeeded() const { return m_succeeded; }

protected:
    void run() override;

private:
    QString m_path;
    bool m_isObject;
    QString m_objectType;
    CKVMainWindow *m_window;
    bool m_succeeded = false;
};
