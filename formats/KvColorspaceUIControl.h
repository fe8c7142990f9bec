#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class CObjectListModel;
class IFramework;
class QQmlContext;
class QWidget;

// The colour-space settings controller. Its settings and models come with the
// colour management; so far nothing is ever changed, so there is nothing to
// save, and the working-space models stay empty.
//
// Seam `CKvColorspaceUIControl`, for Colour management and metadata: publishes empty working-space models;
// nothing is ever changed, so `saveSetting` writes nothing (logged); files open with their own
// profile, unchecked.
class CKvColorspaceUIControl : public QObject
{
    Q_OBJECT

public:
    CKvColorspaceUIControl(QWidget *window, IFramework *framework);
    ~CKvColorspaceUIControl() override;

    bool isChanged() const { return false; }

    // Publishes "colorspaceControl" and, for the set-up, new-image and
    // missing-colour-space pages, the working-space models "colorSpaceRGB"
    // and "colorSpaceCMYK".
    void initQmlContext(QQmlContext *context, const QString &qmlName);
    // Whether the colour-space page has finished setting itself up.
    void qmlNotifyInit(bool isFinished);
    bool isQmlInitialised() const { return m_qmlReady; }
    // Nothing is ever changed yet, so nothing is written.
    void saveSetting();

    // The working-space profile of "RGB" (sRGB) or "CMYK" (the system's
    // default CMYK profile); empty when it cannot be had.
    static QByteArray getDefaultIccData(const QString &name);
    // Where the default CMYK profile is read from (tests point elsewhere).
    static void setCmykProfilePath(const QString &path);

private:
    QWidget *m_window;
    IFramework *m_framework;
    CObjectListModel *m_rgbModel;
    CObjectListModel *m_cmykModel;
    bool m_qmlReady = false;
};
