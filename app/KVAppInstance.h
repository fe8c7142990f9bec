#pragma once

#include <QObject>

class CZoRTAIController;

// The program's root object: it owns the network controller and the feature
// controllers and relays network work. Created on first use, released by the
// entry point after the event loop.
//
// Only the members other parts of the program already call exist so far; the
// controllers they lead to are not created yet.
class CKVAppInstance : public QObject
{
    Q_OBJECT

public:
    static CKVAppInstance *GetInstance();
    static void ReleaseInstance();

    // Sets the highest user-message id seen back to 0 (called on logout).
    void resetUserMessages(bool bRequest);
    // The real-time AI painting controller; null until it is created.
    CZoRTAIController *getRTAIController() const;

private:
    CKVAppInstance() = default;
    ~CKVAppInstance() override = default;
    Q_DISABLE_COPY(CKVAppInstance)
};
