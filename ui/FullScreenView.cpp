/*
 * Prepares and shows a full-screen dialog around one graphics view. holdFullScreenView() puts the
 * view into the dialog, showOnWholeScreen() sizes and shows the window, and fitViewToPage() scales
 * the page to the view. The fit uses the view's size at the time of the call, so it has to be
 * repeated after the view is resized.
 */
#include "ui/FullScreenView.h"

#include <framework/IKvPage.h>

#include <QDialog>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

void fitViewToPage(QGraphicsView *view, IKvPage *page)
{
    if (!view || !page)
        return;
    const QSizeF size = page->getSize();
    // Keeps the divisions below from meeting a zero or negative size.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const double W = view->width();
    const double H = view->height();
    const QTransform old = view->transform();
    const double dx = old.dx();
    const double dy = old.dy();
    view->resetTransform();
    view->setTransform(QTransform::fromTranslate(dx, dy));
    const double s = std::min(H / size.height(), W / size.width());
    view->scale(s, s);
}

void holdFullScreenView(QDialog *dialog, QWidget *view)
{
    dialog->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(dialog);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the view to the layout makes the dialog its parent, so the dialog deletes it.
    layout->addWidget(view);
    dialog->setStyleSheet(QStringLiteral("QDialog{background-color:#000000;border-width:0px;}"));
    dialog->setModal(true);
}

void showOnWholeScreen(QWidget *window)
{
    const QWidget *parent = window->parentWidget();
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->setGeometry(screen->geometry());
    window->showFullScreen();
}
