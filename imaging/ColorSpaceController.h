#pragma once

#include <QObject>

class IColorSpaceHost;

// The current document's colour space (RGB or CMYK). The window comes through
// IColorSpaceHost.
class CColorSpaceController : public QObject
{
    Q_OBJECT

public:
    explicit CColorSpaceController(IColorSpaceHost *host, QObject *parent = nullptr);
    ~CColorSpaceController() override;

    // 1 CMYK, anything else RGB. The document takes the space with its working
    // profile and is marked changed; without that profile it keeps its space.
    // False when nothing changed.
    bool adjustDocColorSpace(int space);
    // Asks for an ICC profile file (.icc, .icm) from the save folder; empty
    // when none is chosen or the framework does not run.
    QString chooseIccProfileFile();

private:
    IColorSpaceHost *m_host;
};
