#pragma once

#include <QByteArray>
#include <QCursor>
#include <QString>
#include <QVector>

// What the curves panel asks of the window: the picture's histograms and
// colour space, applying the tone tables, and the canvas cursors it borrows.
class ICurvesHost
{
public:
    // Five channels of 256 counts (composite first) of the current image and
    // whether the document is CMYK; false when there is none.
    virtual bool getHistoGramValue(QVector<QVector<int>> &histograms, bool &isCmyk) = 0;
    // Five 256-entry tone tables ("preview", "confirm" or "cancel");
    // closeQmlName is the page to close afterwards.
    virtual void doImageCurve(const QVector<QByteArray> &tables, const QString &action,
                              const QString &closeQmlName) = 0;
    // The current document's colour space: 0 RGB, 1 CMYK.
    virtual int getDocColorSpace() const = 0;
    // A named canvas cursor ("moveshape", "addanchor", ...); the arrow when unknown.
    virtual QCursor getCursor(const QString &name) const = 0;

protected:
    virtual ~ICurvesHost() = default;
};
