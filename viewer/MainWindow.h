#pragma once

#include <QString>
#include <QWidget>

// The separate picture-viewing window, a child window of the main window. The
// viewer itself comes with the image viewer; the main window only creates,
// moves, shows, hides and deletes this window.
//
// Seam `MainWindow` (viewer), for Image viewer: an empty child window the main window creates,
// moves, shows, hides and deletes.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    // "" clears the viewer, "null" resets it; other texts name a picture to open.
    void showPicture(const QString &path);
    QString currentPicture() const { return m_picture; }

signals:
    void browserBtnPressed(int button);
    void setCurBrowserImageFileName(const QString &fileName);
    void setDropImageName(const QString &fileName);

private:
    QString m_picture;
};
