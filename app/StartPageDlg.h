#pragma once

#include <QSplashScreen>

#include <memory>

// The splash window of a starting first instance: edition artwork and logo on
// the left, the maker's notice, a progress line and one start-up tip in a white
// panel on the right. Sized and placed from the settings store's screen metrics;
// artwork comes from the common skin folder. Clicks never close it: the entry
// point closes it once the main window is up.
class CStartPageDlg : public QSplashScreen
{
    Q_OBJECT

public:
    // Builds and lays out the window without showing it.
    explicit CStartPageDlg(QWidget *parent = nullptr);
    ~CStartPageDlg() override;

    // Shows the window and its progress texts; holds the GUI thread for about a
    // second so the page is seen.
    void showSplash();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void layOut();

    struct Private;
    std::unique_ptr<Private> d;
};
