#pragma once

#include <QObject>
#include <QString>

class CObjectListModel;
class QQmlContext;
class QWidget;

// The outside plug-ins' menu and model front, published to QML as "psdPlugins".
// Its lists stay empty until plug-in hosting exists.
//
// Seam `CKv3rdPlugins`, for Photoshop plug-in host and plug-in menus: its lists stay empty (no outside plug-in is hosted).
class CKv3rdPlugins : public QObject
{
    Q_OBJECT

public:
    explicit CKv3rdPlugins(QWidget *window);
    ~CKv3rdPlugins() override;

    // Publishes "allPluginsModel" and "recentPluginsModel" for the dialog kind
    // ("Filter" or "Export").
    void initQmlContext(QQmlContext *context, const QString &kind);

private:
    QWidget *m_window;
    CObjectListModel *m_allPlugins;
    CObjectListModel *m_recentPlugins;
};
