#pragma once

#include <QObject>

class ILayerMenuHost;
class QMenu;
class QWidget;

// The layer panel's row menu, built for the panel's current selection: the
// stacking, delete and lock entries, rasterising, clip masks, layer styles,
// merging and the entries of one selected layer's kind, each enabled as the
// selection allows. The entries run the window's commands through
// ILayerMenuHost; each entry's object name is its text key.
class CLayerMenuController : public QObject
{
    Q_OBJECT

public:
    explicit CLayerMenuController(ILayerMenuHost *host, QObject *parent = nullptr);
    ~CLayerMenuController() override;

    // A new menu parented to parent (the caller shows and deletes it); null
    // without a layer panel.
    QMenu *createLayerMenu(QWidget *parent);

private:
    ILayerMenuHost *m_host;
};
