#pragma once

#include "viewer/ImageViewer.h"

#include <QStringList>

class ImageWrapper;
class QFileSystemWatcher;

// The image view with files behind it: opens a picture (or a dropped list),
// reads its folder into an ordered list, shows the picture from the record
// cache and reads the next one ahead. Which picture comes next is the host's
// decision: prePic and nextPic only ask for it with browserBtnPressed.
class PicManager : public ImageViewer
{
    Q_OBJECT

public:
    explicit PicManager(QWidget *parent = nullptr);
    ~PicManager() override;

    void loadPicture(const QString &path);
    void readFolder(const QString &path);
    QString pathAt(int index) const;
    void preReadNext();
    void afterListChanged(int oldIndex);
    void reset();

    // The path `step` places after the current one in the list, wrapping
    // around; "" when the list is empty.
    QString pathAfter(int step) const;

    ImageWrapper *currentRecord() const { return m_current; }
    QString currentPath() const { return m_currentPath; }
    QString title() const { return m_title; }
    int listMode() const { return m_listMode; }
    QString folder() const { return m_folder; }
    QStringList fileList() const { return m_files; }
    int currentIndex() const { return m_index; }
    QStringList watchedPaths() const;

signals:
    void imageChanged(const QString &title);
    void browserBtnPressed(int button);

public slots:
    void openFile(const QString &path);
    void openFiles(const QStringList &paths);
    bool prePic();
    bool nextPic();
    void switchAnimationState();
    void nextAnimationFrame();
    void setAnimationPaused(bool paused);
    void updateAnimation();
    void updateImage();
    void directoryChanged();
    void fileChanged(const QString &path);

protected:
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void unwatchAll();

    ImageWrapper *m_current = nullptr;
    QString m_currentPath;
    QString m_title;
    int m_listMode = 0;
    QString m_folder;
    QStringList m_files;
    int m_index = -1;
    QFileSystemWatcher *m_watcher = nullptr;
};
