#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

class CDialogHost;
class IFontReplaceHost;
class QGraphicsView;
class QWidget;

// The font list of the text panels and the replacement of fonts this machine
// lacks: the missing-font page, the numbering of the page's texts and the font
// manager window over the main window.
class CFontReplaceController : public QObject
{
    Q_OBJECT

public:
    // window: the widget the manager's overlay covers and the pages open over.
    CFontReplaceController(IFontReplaceHost *host, CDialogHost *dialogs, QWidget *window, QObject *parent = nullptr);
    ~CFontReplaceController() override;

    // ---- the font list ----
    QStringList getFontFamilies();
    QStringList getFontStyles(const QString &family);
    void initFontList(const QString &currFontName, bool refresh);
    void searchFont(const QString &keyword);

    // ---- a replacement run ----
    // The missing-font page naming the families; params go on to the text panel.
    void showFontNotFoundDlg(const QStringList &families, const QVariantMap &params);
    // Numbers the current page's texts that miss fonts and opens the manager;
    // closeFontManageDialog ends the run and takes the numbers off.
    void showFontManageDialog();
    void closeFontManageDialog();
    // One record per numbered text: "number", "fonts" ("|"-joined), "obj_name".
    QVariantList getNotFoundFonts() const;
    // dstFonts: one entry per record, in order ("number", "fonts"), or the
    // default font for all; "cancel" takes back the previews. Ends the run.
    void replaceAllTextFont(const QVariantList &dstFonts, bool useDefaultFont, const QString &action);
    void replaceTextFont(int objNo, const QString &oriFontName, const QString &newFontName, const QString &action);
    void fontReplaceDlgMove(double x, double y);
    void fontReplaceScale(double scale);
    QWidget *fontReplaceWindow() const;
    // The manager's overlay covers the window (the keyboard then rests).
    bool hasFontReplaceOverlay() const { return !m_fontReplaceOverlay.isNull(); }

signals:
    void notFoundFontParams(const QVariantMap &params);

private:
    IFontReplaceHost *m_host;
    CDialogHost *m_dialogs;
    QPointer<QWidget> m_window;

    // Number shown on a text → its object key, and the records QML lists.
    QMap<int, QString> m_notFoundFontObjects;
    QVariantList m_notFoundFontRecords;
    QPointer<QWidget> m_fontReplaceOverlay;
    QPointer<QWidget> m_fontReplaceWindow;
    QPointer<QGraphicsView> m_fontManageView;
};
