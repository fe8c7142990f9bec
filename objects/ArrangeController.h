#pragma once

#include <QObject>
#include <QString>

class IArrangeHost;

// Stacking order, alignment, mirroring, rotation and scaling of the selected
// object, and whether it may fill the canvas. The window comes through
// IArrangeHost.
class CArrangeController : public QObject
{
    Q_OBJECT

public:
    explicit CArrangeController(IArrangeHost *host, QObject *parent = nullptr);
    ~CArrangeController() override;

    // Moves the first selected layer (an ARRANGE_* mode); the group panel follows.
    void arrangeFirstLayer(int mode);
    // Alignment modes 0 to 8 of the selected object on the page.
    void alignObject(int mode);
    void mirror();
    void flip();
    // Turns the selected object by degree (whole turns do nothing).
    void rotate(int degree);
    // Turns the selected object to degree (a change under one degree does nothing).
    void setRotate(int degree);
    // Scale modes 0 to 3 of the selected object on the page.
    void scaleObject(int mode, int value);
    // A picture may fill the canvas; an animated picture or a video only unturned.
    bool supportFillCanvas();

private:
    IArrangeHost *m_host;
};
