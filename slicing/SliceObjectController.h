#pragma once

#include <QObject>
#include <QString>

class IKvPage;
class ISliceObjectHost;

// The slice tool's start: the current page gets its one slice object, over
// the whole page. It keeps whether automatic slices show (a new slice object
// starts with the last value). The window comes through ISliceObjectHost and
// repeats the signals as its own.
class CSliceObjectController : public QObject
{
    Q_OBJECT

public:
    explicit CSliceObjectController(ISliceObjectHost *host, QObject *parent = nullptr);
    ~CSliceObjectController() override;

    // The page that got its slice object, null without a page; updateUi sends
    // the visibility of the existing object's slices.
    IKvPage *doCutSlice(bool updateUi);
    bool autoSliceVisible() const { return m_autoSlice; }

signals:
    void notifyShowSliceChanged(bool show);
    void notifyShowAutoSliceChanged(bool show);
    void objectSelectionChanged(const QString &kind);

private:
    ISliceObjectHost *m_host;
    bool m_autoSlice = true;
};
