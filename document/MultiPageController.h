#pragma once

#include <QObject>

class CObjectListModel;

// The page panel's controller ("multiPageController" in QML): the rows of the
// current document's pages ("multiPageModel", roles "page_no" and
// "aspect_ratio") and a one-row copy of the current page ("multiPageSelectedModel").
// Changes to the document itself go to the main window through the request signals.
class CMultiPageController : public QObject
{
    Q_OBJECT

public:
    explicit CMultiPageController(QObject *parent = nullptr);

    Q_INVOKABLE CObjectListModel *getMultiPageModel() const;
    Q_INVOKABLE CObjectListModel *getMultiPageSelectedModel() const;

    // Moves page `from` so that it lands before the page now in slot `to`
    // (to = from + 2 moves it one place down, from - 1 one place up).
    Q_INVOKABLE void movePage(int from, int to);
    // The last page is never deleted from the panel.
    Q_INVOKABLE void deletePage(int index);
    // Duplicates the page and inserts the copy after it.
    Q_INVOKABLE void copyPage(int index);
    // Shows the pages from index to the last one.
    Q_INVOKABLE void playPage(int index);
    // The panel asks to make this page current.
    Q_INVOKABLE void gotoPage(int index);

    void appendPage(int pageIndex, double aspectRatio);
    void clearPages();
    void selectPage(int pageIndex);
    void setAspectRatio(int pageIndex, double ratio);

signals:
    // The main window carries these out on the current document.
    void movePageRequested(int from, int to);
    void deletePageRequested(int index);
    void playPageRequested(int first, int last);
    void gotoPageRequested(int index);
    void pageCopied(int index);

private:
    CObjectListModel *m_pages;
    CObjectListModel *m_selectedPages;
};
