#include "blockrunner/Engine.h"
#include <image/Image.h>
#include <mainwindow/MainWindow.h>
