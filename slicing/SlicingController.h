#pragma once

#include <QObject>

// The slice tool ("SlicingController" in QML, also the registered type
// CSlicingController). Slices cannot be exported yet.
//
// Seam `CSlicingController`, for Slicing II and the GIF writer: slices cannot be exported.
class CSlicingController : public QObject
{
    Q_OBJECT

public:
    explicit CSlicingController(QObject *parent = nullptr);

    // Opens the slice export dialog for the current slice object; not available yet (logged).
    Q_INVOKABLE void showExportSlicingDialog();
};
