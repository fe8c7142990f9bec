#pragma once

#include <QObject>
#include <QString>

class ISvgObjectHost;

// SVG files as page objects: the open road's SVG branch (opening a drawing
// as a new document or inserting it, fitted into the page) and the insert
// QML asks for. The window comes through ISvgObjectHost.
class CSvgObjectController : public QObject
{
    Q_OBJECT

public:
    explicit CSvgObjectController(ISvgObjectHost *host, QObject *parent = nullptr);
    ~CSvgObjectController() override;

    // 0 failed (nothing placed), 1 placed.
    int loadSvgObject(const QString &path, bool bInsert, const QString &objectType, const QString &fromType,
                      const QString &baseName);
    // Inserts the SVG file at fileName (a local path or file URL) on the edit page.
    void doLoadSvg(const QString &fileName, const QString &fromType, const QString &objectType,
                   const QString &baseName);

private:
    ISvgObjectHost *m_host;
};
