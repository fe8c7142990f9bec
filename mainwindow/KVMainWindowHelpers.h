#pragma once

// Small helpers shared by the files that implement the main window.

class CKVMainWindow;
class CMultiPageController;
class CZoToolController;
class QString;

// Operation codes of the framework's tools.
inline constexpr int kOpSelect = 91;
inline constexpr int kOpHand = 93;
inline constexpr int kOpPen = 100;
inline constexpr int kOpLaser = 160;
inline constexpr int kOpText = 300;
inline constexpr int kOpShapeEdit = 301;
inline constexpr int kOpSelection = 302;
inline constexpr int kOpAdjustPen = 303;
inline constexpr int kOpBrush = 304;
inline constexpr int kOpEraser = 305;
inline constexpr int kOpBezierPen = 306;
inline constexpr int kOpShapes = 307;

// Tells the shared QML items how to reach the window: the material tool bar's
// scene objects and the image view's loader (KVMainWindowWidgets.cpp).
void installSharedWidgetHooks(CKVMainWindow *window);
// The translation of key, or defaultText when the language has none.
QString trText(const char *key, const char *defaultText);
// The application's tool controller and page panel controller; null before
// the application instance exists.
CZoToolController *toolController();
CMultiPageController *pageController();
// The current tool type (selection while there is no tool controller).
int currentTool();
