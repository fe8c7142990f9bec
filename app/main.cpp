#include <QApplication>
#include <QLabel>

// Entry point. The full start-up sequence (single instance, settings, framework,
// main window) is assembled here as the application core grows.
int main(int argc, char *argv[])
{
    QApplication::setOrganizationName(QStringLiteral("tarnwick"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmoracode"));
    QApplication::setApplicationVersion(QStringLiteral(VMC_VERSION));

    QLabel window(QStringLiteral("velmoracode %1").arg(QStringLiteral(VMC_VERSION)));
    window.setWindowTitle(QStringLiteral("velmoracode"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
