#pragma once

#include <QObject>

class CObjectListModel;

// The PDF-open dialog and its page list. PDF import comes with the file-format
// subsystem; nothing is offered yet and the page list stays empty.
class COpenPdfController : public QObject
{
    Q_OBJECT

public:
    explicit COpenPdfController(QObject *parent = nullptr);

    // The page-selection rows of the PDF-open page (owned here).
    CObjectListModel *getOpenPdfViewModel() const { return m_viewModel; }

private:
    CObjectListModel *m_viewModel;
};
