#pragma once

#include <QObject>
#include <QVariantMap>

// The current tool and its parameters ("ZoToolController" in QML, also the
// registered type CZoToolController). The tool classes that act on the canvas
// come with the canvas tools: a switch records the type and its parameters
// and announces it, and nothing acts on the canvas yet.
class CZoToolController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int toolType READ getToolType WRITE setToolType NOTIFY toolTypeChanged)

public:
    explicit CZoToolController(QObject *parent = nullptr);

    // The current tool type (0 = SELECT at start).
    Q_INVOKABLE int getToolType() const;
    Q_INVOKABLE void setToolType(int tooltype, const QVariantMap &params = QVariantMap(), bool bExecuteAction = true);
    QVariantMap getToolParams() const;

signals:
    void toolTypeChanged();

private:
    int m_toolType = 0;
    QVariantMap m_params;
};
