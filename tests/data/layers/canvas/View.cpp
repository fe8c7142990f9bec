#include "canvas/View.h"
#include "util/Base.h"
#include "mainwindow/MainWindow.h"
#include <QString>
#include "moc_View.cpp"
