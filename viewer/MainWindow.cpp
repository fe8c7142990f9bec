#include "viewer/MainWindow.h"

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("velmoracode"));
    hide();
}

void MainWindow::showPicture(const QString &path)
{
    m_picture = (path == QLatin1String("null")) ? QString() : path;
}
