#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class CObjectListModel;

// The displays offered for projection ("screenController"; its list is
// "screenListModel"): one row per screen and placeholder rows up to four,
// the stored projection screen marked while multi-screen mode is on. The
// screens are read through screenSource, the system's by default.
class CZoScreenManage : public QObject
{
    Q_OBJECT

public:
    struct Screen {
        QString name;
        QRect geometry;
    };
    using ScreenSource = std::function<QList<Screen>()>;

    explicit CZoScreenManage(QObject *parent = nullptr);
    ~CZoScreenManage() override;

    // Where the screens come from (tests give their own); null: the system's.
    static void setScreenSource(ScreenSource source);
    static QList<Screen> screens();

    Q_INVOKABLE void setScreenSelected(int index, bool bSelected);
    void refreshScreenList();
    Q_INVOKABLE CObjectListModel *getScreenListModel() const { return m_model; }
    int selectedRow() const { return m_selected; }
    int screenCount() const { return m_count; }

private:
    CObjectListModel *m_model;
    int m_selected = -1;
    int m_count = 1;
};
