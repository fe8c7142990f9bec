#pragma once

#include <QObject>

// The PDF-open dialog and its page list. PDF import comes with the file-format
// subsystem; nothing is offered yet.
class COpenPdfController : public QObject
{
    Q_OBJECT

public:
    explicit COpenPdfController(QObject *parent = nullptr);
};
