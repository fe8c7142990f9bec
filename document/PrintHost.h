#pragma once

#include <QString>

class IDocument;
class QPrinter;

// What printing asks of the window: the document to print, the system print
// dialog (tests answer it themselves) and a message on screen.
class IPrintHost
{
public:
    // The current document, or null when none is open.
    virtual IDocument *printDocument() = 0;
    // The system print dialog over the printer, modal; true when accepted.
    virtual bool runSystemPrintDialog(QPrinter &printer) = 0;
    // Tells the user why nothing was printed.
    virtual void showPrintMessage(const QString &text) = 0;
    // Opens the print page with its page data ("docType=normalImg").
    virtual void showPrintPage(const QString &pageData) = 0;

protected:
    virtual ~IPrintHost() = default;
};
