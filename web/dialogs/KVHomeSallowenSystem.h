#pragma once

#include <QWidget>

class MQWebEngineView;

// A borderless child panel that fills a rectangle of its parent with the
// program's web view, framed by one scaled pixel of dark grey: the AI painting
// panel and the partner platform's home view. Its destruction clears the
// default web profile's cache, visited links and cookies, which logs every
// page of the program out of sites that keep a session in cookies.
class CKVHomeSallowenSystem : public QWidget
{
    Q_OBJECT

public:
    CKVHomeSallowenSystem(int x, int y, int width, int height, bool dropEnabled, QWidget *parent);
    ~CKVHomeSallowenSystem() override;

    // Loads url with the engine's error page off; `extra` is not used.
    void loadUrl(QString url, QString extra);
    void reload();
    void resizeView(int width, int height);
    void runJavaScript(QString script);
    MQWebEngineView *webView() const { return m_pView; }

signals:
    void webLoadFinished();
    void webLoadState(bool loadDone);

public slots:
    void onLoadFinished(bool loadDone);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    MQWebEngineView *m_pView = nullptr;
};
