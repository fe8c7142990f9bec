#pragma once

#include <QColor>
#include <QMainWindow>
#include <QString>

#include <functional>

class FloatFrame;
class PicManager;
class QTimer;

// The image viewer's window: the picture manager as its central widget, two
// floating buttons that ask for the previous and next picture, a slide show,
// and the viewer's named actions run from the keys of the shortcut file. The
// main window creates it, shows pictures in it by path and answers its
// browserBtnPressed with the picture to show.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    // "" shows an empty tip, "null" empties the view; other texts are opened.
    void showPicture(const QString &path);
    void changeBgColor(const QColor &color);
    void zoomIn(double delta);

    PicManager *picManager() const { return m_manager; }
    FloatFrame *previousButton() const { return m_previous; }
    FloatFrame *nextButton() const { return m_next; }
    bool isSlideShowRunning() const;
    int slideShowInterval() const { return m_slideInterval; }
    // The picture shown now ("" when none).
    QString currentPicture() const;

    // How "Show in folder" reaches the file manager; tests install their own.
    using FileManager = std::function<void(const QString &path)>;
    static void setFileManager(FileManager manager);

signals:
    void browserBtnPressed(int button);
    void setCurBrowserImageFileName(const QString &fileName);
    void setDropImageName(const QString &fileName);

public slots:
    void onBrowserBtnPressed(int button);
    void applyConfig();
    void imageChanged(const QString &title);
    void imageChanged();
    void openFile();
    void showInExplorer();
    void changeFullScreen();
    void showAttribute();
    void switchSlideShow();
    void setting();
    void about();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void initNavigation();
    void initActions();

    PicManager *m_manager = nullptr;
    bool m_wasMaximized = false;
    QTimer *m_slideTimer = nullptr;
    int m_slideInterval = 4000;
    FloatFrame *m_previous = nullptr;
    FloatFrame *m_next = nullptr;
};

// Shows the file selected in the system file manager.
void showFileInExplorer(const QString &path);
