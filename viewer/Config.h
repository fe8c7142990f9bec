#pragma once

#include "viewer/ViewerAction.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <mutex>

class QFileSystemWatcher;

// The image viewer's own settings ("brumelle.ini" in the data folder) and
// shortcuts ("shortcut.xml" there). A setting is changed by writing the file:
// the watcher reports it, the whole file is read again and configChanged()
// tells the viewer window to apply it. GUI thread, except autoRotate(), which
// the decoding workers read.
class Config : public QObject
{
    Q_OBJECT

public:
    enum ScaleMode {
        ScaleLargeImageToFitWidget = 0,
        KeepImageSize,
        FitWidgetWidth,
        FitWidgetHeight,
        ScaleToFitWidget,
        ScaleToExpandWidget
    };
    enum AlignMode {
        AlignLeftTop = 0,
        AlignCenterTop,
        AlignRightTop,
        AlignLeftCenter,
        AlignCenterCenter,
        AlignRightCenter,
        AlignLeftBottom,
        AlignCenterBottom,
        AlignRightBottom
    };
    enum AntialiasMode { AntialiasWhenZoomIn = 0, AlwaysAntialias, NoAntialias };

    // Created on first use with the application as parent; never deleted.
    static Config *instance();

    void initConfigValue();
    void loadShortcuts();
    void watchFile(const QString &path);

    QString settingsPath() const;
    QString shortcutPath() const;

    int scaleMode() const { return m_scaleMode; }
    int alignMode() const { return m_alignMode; }
    int antialiasMode() const { return m_antialiasMode; }
    bool enableBgColor() const { return m_enableBgColor; }
    QColor bgColor() const { return m_bgColor; }
    int timerInterval() const { return m_timerInterval; }
    bool autoRotate() const { return m_autoRotate.load(std::memory_order_acquire); }
    bool preReading() const { return m_preReading; }
    int cacheValue() const { return m_cacheValue; }
    QByteArray geometry() const { return m_geometry; }
    // The formats the image readers know, and their "*.ext" name filter: asked
    // of the image plug-ins on first use, since loading every one of them (and
    // the codec libraries they bring) is a good part of a start otherwise.
    QStringList imageFormats() const;
    QString nameFilter() const;

    // The cache value of a machine with that much memory (MiB): 0, 1 or 2.
    static int cacheValueForMemory(quint64 mebibytes);
    // The installed memory in MiB.
    static quint64 physicalMemory();

    void setScaleMode(ScaleMode mode);
    void setAlignMode(AlignMode mode);
    void setAntialiasMode(AntialiasMode mode);
    void changeBgColorMode();
    void changePreReadingMode();
    void saveGeometry(const QByteArray &geometry);

    void connectChanged(QObject *receiver, const char *slot);
    void disconnectAll(QObject *receiver);

signals:
    void configChanged();

public slots:
    void fileChanged(const QString &path);

private:
    explicit Config(QObject *parent);
    void writeValue(const QString &key, const QVariant &value);
    void registerActions();

    QFileSystemWatcher *m_watcher = nullptr;
    int m_scaleMode = 0;
    int m_alignMode = 4;
    int m_antialiasMode = 0;
    bool m_enableBgColor = true;
    QColor m_bgColor;
    int m_timerInterval = 4;
    std::atomic<bool> m_autoRotate{true};
    bool m_preReading = true;
    int m_cacheValue = 0;
    QByteArray m_geometry;
    void readFormats() const;

    mutable std::once_flag m_formatsRead;
    mutable QStringList m_formats;
    mutable QString m_nameFilter;
};
