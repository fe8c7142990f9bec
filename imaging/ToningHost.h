#pragma once

#include <QVector>

class QWidget;

// What the toning controller asks of the window: the picture's histograms and
// colour space for the levels dialog. imaging/ may not include the window.
class IToningHost
{
public:
    // The window, whose invokable methods the controller calls by name.
    virtual QWidget *windowWidget() = 0;
    // The current document's colour space: 0 RGB, 1 CMYK.
    virtual int getDocColorSpace() const = 0;
    // Five channels of 256 counts (composite first) of the current image and
    // whether the document is CMYK; false when there is none.
    virtual bool getHistoGramValue(QVector<QVector<int>> &histograms, bool &isCmyk) = 0;

protected:
    virtual ~IToningHost() = default;
};
