#pragma once

#include <QString>
#include <QStringList>

// The file-type list of a save dialog: each entry a translated label and its
// patterns ("Brumelle File (*.qwd)", "JPEG File(*.jpg *.jpeg *.jfif)").
class CZoSaveController
{
public:
    // The document and template types always; withAllTypes adds every picture type; cmyk leaves out
    // the types that cannot hold CMYK; oldNative offers .qvd/.qvt instead of
    // .qwd/.qwt.
    CZoSaveController(bool withAllTypes, bool cmyk, bool oldNative);

    QStringList filters() const { return m_filters; }
    // The filters joined with ";;".
    QString getFilterString() const;
    // The first filter that contains suffix (case-sensitive), else the first
    // filter; empty when there are none.
    QString getFilterForSuffix(const QString &suffix) const;

    // The extensions a filter lists, dots kept: "JPEG File(*.jpg *.jpeg)" gives
    // ".jpg", ".jpeg". Empty for a filter without a pattern.
    static QStringList filterExtensions(const QString &filter);
    // fileName brought in line with the filter: without an extension, or with
    // one the filter does not list (ignoring case), it gets the filter's first
    // extension. Only the last path component is looked at.
    static QString applyFilterExtension(const QString &fileName, const QString &filter);

private:
    QStringList m_filters;
};
