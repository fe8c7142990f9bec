#pragma once

// What the full-screen views (the run window and the page show) share: a
// frameless black modal dialog holding one graphics view, shown over the
// whole screen, with the page fitted into the view.

class IKvPage;
class QDialog;
class QGraphicsView;
class QWidget;

// Scales a view uniformly so that the page fits it, keeping its translation.
void fitViewToPage(QGraphicsView *view, IKvPage *page);

// Lays `view` out to fill `dialog` without margins, on black, and makes the dialog modal.
void holdFullScreenView(QDialog *dialog, QWidget *view);

// Full screen on the screen of the window's parent (or the primary screen),
// also where no window manager sizes full-screen windows.
void showOnWholeScreen(QWidget *window);
