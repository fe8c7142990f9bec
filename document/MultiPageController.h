#pragma once

#include <QObject>

class CObjectListModel;

// The page list and page play ("multiPageController" in QML). Its work comes
// with the documents subsystem: until then its two models stay empty.
class CMultiPageController : public QObject
{
    Q_OBJECT

public:
    explicit CMultiPageController(QObject *parent = nullptr);

    // The pages of the current document ("multiPageModel").
    CObjectListModel *getMultiPageModel() const;
    // The selected pages ("multiPageSelectedModel").
    CObjectListModel *getMultiPageSelectedModel() const;

private:
    CObjectListModel *m_pages;
    CObjectListModel *m_selectedPages;
};
