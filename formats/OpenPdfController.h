#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>

#include <qimageex/QImageEx.h>

class CObjectListModel;

// The PDF-open dialog's controller ("OpenPdfController" in QML): the page
// list with a thumbnail of every page ("openPdfViewModel", rows "imageUrl",
// "numberId", "sortId", "selected_flag" and "size"), the page boxes of every
// page, the pages the user picked in the order of picking, and the open
// parameters ("pdf_dpi", "pdf_box", "pdf_width", "pdf_height", "pdf_locked",
// "pdf_bit", "pdf_name", ...). On confirmation the document loader renders
// the chosen pages through getOpenPdfImage / getOpenPdfSingleImage on its
// loading thread; every render opens a document object of its own.
class COpenPdfController : public QObject
{
    Q_OBJECT

public:
    // Pages open as documents of their own; at most this many documents are open.
    static constexpr int kDocumentLimit = 20;

    explicit COpenPdfController(QObject *parent = nullptr);
    ~COpenPdfController() override;

    // Whether pages of PDF files can be listed and rendered.
    virtual bool isAvailable() const;

    // Reads the boxes, the pages and their thumbnails of a file and selects
    // its first page; emits notifPdfBeenObtained with the first page's size
    // at 300 dpi. A file the renderer cannot open changes nothing.
    Q_INVOKABLE virtual void buildOpenPdfViewModel(const QString &pdfPath);
    Q_INVOKABLE CObjectListModel *getOpenPdfViewModel() const { return m_viewModel; }
    QImageEx getOpenPdfThumb(int iKey) const;

    // Page iKey rendered with the confirmed parameters, cut to the chosen box;
    // null on failure or when the picture would be too large. Loading thread.
    virtual QImageEx getOpenPdfImage(int iKey);
    // Page iKey at one pixel per point, cut to the chosen box. Loading thread.
    virtual QImageEx getOpenPdfSingleImage(int iKey);

    // The pixel size of the largest chosen box at the current resolution.
    Q_INVOKABLE QSize getSelectMaxSize();
    Q_INVOKABLE void setDpi(int dpi);
    Q_INVOKABLE void setBox(int index);
    Q_INVOKABLE void openPdfDecPicIndex(int curIndex);
    Q_INVOKABLE void openPdfClickImage(int index, bool bAdd);
    Q_INVOKABLE void openPdfClickSingleImage(int index);
    Q_INVOKABLE void openPdfSelectOrClearAll(bool bOr, int count = 0);
    // Empties the page list, the thumbnails, the parameters, the selection and
    // the boxes. GUI thread.
    Q_INVOKABLE virtual void pdfViewModelClear();
    // The dialog's result map becomes the parameters; the rows chosen then, in
    // page order, become the index list.
    Q_INVOKABLE void setParaForOpen(const QVariantMap &params);

    int getDpi() const;
    QString getFileName() const;
    QList<int> getSelectIndexList() const;

    // The box-entry key of a "Cut to" index; empty for an unknown index.
    static QString getBoxName(int index);
    // The boxes of page k ("MediaBox", ... to QRectF in points); empty when none.
    QVariantMap boxesOfPage(int k) const;

signals:
    void notifPdfBeenObtained(int iWidth, int iHeight);
    // A message for the user (the select-all limit).
    void notifyShowMessage(const QString &title, const QString &text, const QString &buttons, const QString &icon);

private:
    // What one render needs, copied under the lock.
    struct RenderJob
    {
        QString path;
        QVariantMap boxes;
        QVariantMap params;
        // The box of "pdf_box", the crop box when the page has none of that name.
        QRectF chosenBox() const;
    };
    RenderJob renderJob(int iKey) const;
    QVariant param(const QString &key) const;
    void buildBoxList(const QString &path, const QList<QSizeF> &pageSizes);
    // Replaces a row of the page list under the lock.
    void replaceRow(int index, const QVariantMap &row);

    mutable QMutex m_mutex;
    CObjectListModel *m_viewModel;
    QMap<int, QImageEx> m_thumbs;
    QVariantList m_boxList;
    QVariantList m_selectedList;
    QVariantMap m_params;
    QString m_pdfPath;
    QList<int> m_indexList;
};
