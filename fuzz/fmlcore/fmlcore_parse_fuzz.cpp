// libFuzzer harness of the formula library: the bytes as MathML text go to
// setText, are laid out and measured, drawn, written and read again. Writing
// must give text that reads back to itself, and nothing may crash or hang.

#include <fmlcore/QFormulatorWidget.h>

#include "model/Document.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    static QFormulatorWidget *widget = new QFormulatorWidget;
    widget->setText(text);
    QSizeF drawSize;
    widget->getDrawSize(drawSize);
    if (!(drawSize.width() >= 1 && drawSize.height() >= 1))
        std::abort();
    static QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        widget->paintThis(&painter, QRectF(0, 0, 64, 32), false, false, false);
    }
    const fml::Document doc = fml::parseMathML(text);
    if (!doc.error) {
        const QString once = fml::writeMathML(doc);
        const fml::Document again = fml::parseMathML(once);
        if (again.error || fml::writeMathML(again) != once)
            std::abort();
    }
    return 0;
}
