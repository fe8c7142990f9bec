#pragma once

#include <QObject>

class QTimer;

// The new-features guide: closes the user-guidance page a moment after a
// feature showed it, and tells the document commands whether the online
// services are enabled. The application instance keeps one for the whole run.
class CNewFeaturesGuideController : public QObject
{
    Q_OBJECT

public:
    explicit CNewFeaturesGuideController(QObject *parent = nullptr);
    ~CNewFeaturesGuideController() override;

    // The installation's online flag; false while there is no settings store.
    static bool isOnlineMode();
    // The 4 s single-shot timer that closes the guidance page; a feature that
    // shows the page starts it.
    QTimer *guidanceTimer() const;

public slots:
    void onTimeout();

private:
    QTimer *m_timer;
};
