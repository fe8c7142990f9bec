#pragma once

#include <QPointer>
#include <QQuickWidget>
#include <QRect>
#include <QWidget>

#include <functional>

class QQmlContext;

// The narrow floating bar beside the canvas from which the material lists
// open, one per process. Its buttons live in a QML scene that calls the main
// window and the front-end controller; keys pressed while it has the focus go
// to the main window, so shortcuts keep working.
class MaterialListToolbar : public QWidget
{
    Q_OBJECT

public:
    using ContextSetup = std::function<void(QQmlContext *)>;

    // The process-wide tool bar; the first call with a parent creates it (also
    // after the last one was deleted with its parent). Null while there is
    // none and no parent is given.
    static MaterialListToolbar *GetInstance(QWidget *parent = nullptr);
    // Publishes what the scene calls besides the translator and the settings
    // ("appInstance", "appMainWindow", "frontendController"); set by the main
    // window before the tool bar is created.
    static void setContextSetup(ContextSetup setup);

    // The tool bar's rectangle, right and bottom one pixel beyond geometry().
    QRect getGeometryRect();
    QQuickWidget *quickWidget() const { return m_view; }
    // The framework's interface scale, rounded (1 without a framework).
    int scale() const { return m_scale; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit MaterialListToolbar(QWidget *parent);
    static QPointer<MaterialListToolbar> s_instance;

    QPointer<QQuickWidget> m_view;
    int m_scale = 1;
    QRect m_rect;
};
