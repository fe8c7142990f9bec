#pragma once

#include <QObject>

// The update-query request object of the main window. Update queries come
// with the network client; until then it asks nothing.
//
// Seam `FileUpdateRequestController`, for Network client II: asks nothing.
class FileUpdateRequestController : public QObject
{
    Q_OBJECT

public:
    explicit FileUpdateRequestController(QObject *parent = nullptr);
};
