#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <qimageex/QImageEx.h>

class CObjectListModel;

// The PDF-open dialog's controller: its page list (rows with "selected_flag"),
// the chosen parameters ("pdf_name", "pdf_dpi") and the page renderer.
// Rendering PDF pages comes with the file-format subsystem: until then
// isAvailable() answers false, no page is offered and every render answers a
// null picture, so the window tells the user such files cannot be opened yet.
//
// Seam `COpenPdfController`, for PDF, EPS and camera RAW import: `isAvailable()` answers false, no page is
// offered and every render answers a null picture, so a PDF or AI file opens nothing and the
// user is told so.
class COpenPdfController : public QObject
{
    Q_OBJECT

public:
    explicit COpenPdfController(QObject *parent = nullptr);
    ~COpenPdfController() override;

    // The page-selection rows of the PDF-open page (owned here).
    CObjectListModel *getOpenPdfViewModel() const { return m_viewModel; }

    // Whether pages of PDF files can be listed and rendered.
    virtual bool isAvailable() const;
    // Reads the file's pages into the page list; false when it cannot.
    Q_INVOKABLE virtual bool openPdfFile(const QString &path);

    Q_INVOKABLE QString getFileName() const;
    Q_INVOKABLE int getDpi() const;
    Q_INVOKABLE void setParam(const QString &key, const QVariant &value);
    // Indices of the chosen pages in the order they were chosen.
    Q_INVOKABLE QList<int> getSelectIndexList() const;
    Q_INVOKABLE void setSelectIndexList(const QList<int> &indices);

    // A page rendered at the chosen resolution; null on failure. Called on the
    // PDF loading thread.
    virtual QImageEx getOpenPdfImage(int index);
    virtual QImageEx getOpenPdfSingleImage(int index);
    // Empties the page list, the parameters and the selection.
    Q_INVOKABLE virtual void pdfViewModelClear();

private:
    CObjectListModel *m_viewModel;
    QVariantMap m_params;
    QList<int> m_selected;
};
