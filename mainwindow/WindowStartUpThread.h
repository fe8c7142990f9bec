#pragma once

class CStartUpThread;
class QWidget;

// Starts the window's start-up thread (the update check, then the automatic
// login) for window. The thread reads its settings here, on the GUI thread,
// and deletes itself once it has finished; the window's going away ends its
// waits at once, and the program's exit does too and waits for it. The
// pointer is only good until the thread has finished (tests watch it).
CStartUpThread *startWindowStartUpThread(QWidget *window);
