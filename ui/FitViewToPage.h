#pragma once

class IKvPage;
class QGraphicsView;

// Scales a view uniformly so that the page fits it, keeping its translation
// (the run window and the page show).
void fitViewToPage(QGraphicsView *view, IKvPage *page);
