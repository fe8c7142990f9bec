#pragma once

#include <QLabel>

// The large window's result view: the newest real-time result beside the
// canvas, fitted to the view. A child of the main window.
class CAILargeWindowView : public QLabel
{
    Q_OBJECT

public:
    explicit CAILargeWindowView(QWidget *parent);

    // Shows the picture in path; a file that is gone or no picture leaves
    // the last one up.
    void showImage(const QString &path);
    QString imagePath() const { return m_path; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QString m_path;
    QImage m_image;
};
