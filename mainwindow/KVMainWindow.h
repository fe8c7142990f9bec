#pragma once

#include <QWidget>

// The program's central window. Its members are implemented in the folders of
// the subsystems that own them; only those other parts already call exist so far.
class CKVMainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CKVMainWindow(QWidget *parent = nullptr);

    // Step of the numeric spin controls in QML for a value of this size.
    Q_INVOKABLE int getNumberStep(int curNumber);
};
