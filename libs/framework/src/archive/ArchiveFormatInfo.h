#pragma once

#include "ArchiveError.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

// "format.json", the first entry of a native archive: what it is, whose it is
// and a summary readers can show without decoding the document.
struct FRAMEWORK_EXPORT CArchiveFormatInfo
{
    static constexpr int kVersion = 1;
    static const char kFormatName[]; // "kestrova-native"

    int version = kVersion;
    QString kind = QStringLiteral("document"); // "document" or "template"
    QString guid;                               // brace-less lower case
    QString writer;                             // software version of the writer
    int pages = 0;
    double width = 0;
    double height = 0;
    int dpi = 72;
    int colorMode = 0;
    // Maps {"direction" (int), "position" (double, page pixels), "unit" (int),
    // "locked", "hidden" (bool)}.
    QVariantList guides;

    QByteArray toJson() const;
    // Checks the text and fills `info`; `source` names the file in log lines.
    static ArchiveError fromJson(const QByteArray &json, CArchiveFormatInfo &info, const QString &source);
    // The 16 identity bytes of `guid` (empty when it is not a GUID).
    QByteArray identity() const;
};
