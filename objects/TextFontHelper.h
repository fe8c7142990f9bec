#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class CKVRootObject;
class CObjectListModel;
struct PsdTextLayerData;
class QQmlContext;

// Text and font services of the text objects. Font side: the two font groups
// of the font database (program and system fonts, then the user's), the font
// list model (roles font_name, selected, split_line) with the recent fonts
// first, the search, and the style and short-name look-ups.
class CTextFontHelper : public QObject
{
    Q_OBJECT

public:
    static CTextFontHelper *instance();

    // Starts the font scan and publishes "textFontModel"; the list fills when
    // the scan ends.
    void initFontModel(QQmlContext *context);
    void initQmlContext(QQmlContext *context);
    CObjectListModel *fontModel() const { return m_fontModel; }
    // Reads the two groups from the font database again.
    void loadFontGroups();
    QList<QStringList> fontGroups() const { return m_fontGroups; }
    // Recent fonts first (newest first), then each group, a split line under
    // each section; `current` is marked selected.
    void initFontList(const QString &current, bool refresh);
    // Every name holding the keyword (any case); an empty keyword lists as
    // initFontList does, nothing selected.
    void searchFont(const QString &keyword);
    // Qt's style names of the family; ["[-]"] when Qt knows none.
    QStringList getFontStyles(const QString &fontName) const;
    // The short family name of the font database; the name itself without one.
    QString getAbbrFamily(const QString &fontName) const;
    // The text object's answer to a state question: 0 editing, 1 holds text,
    // 2 has a selection, 3 initialised; false for anything but a text object.
    bool queryTextState(int state, CKVRootObject *obj) const;
    // Dresses a new text object with the remembered text parameters (or the
    // defaults) and selects it; nothing without a parameter source.
    void updateTextAttribute(CKVRootObject *obj);
    // The main window hands over its remembered text parameters ("textparam")
    // through this; an empty function means no window.
    void setTextParamSource(std::function<QVariantMap()> source);

    // The text commands. Every operation acts on a text object only; without
    // an object it takes the current one (the single selected object of the
    // current page) and does nothing when there is none.
    static CKVRootObject *currentObject();
    // False only when the edit was refused because the text uses missing fonts.
    bool applyTextParam(const QVariantMap &params, const QString &action, CKVRootObject *obj = nullptr);
    bool queryTextState(int state) const { return queryTextState(state, currentObject()); }
    void endTextEdit(CKVRootObject *obj = nullptr);
    void insertWritingMaterial(CKVRootObject *obj, const QString &text);
    // A text follows a new document resolution or page scale (mode, then the
    // horizontal and vertical factors); the change is also announced.
    void setTextScale(CKVRootObject *obj, int mode, double horizontal, double vertical);
    QStringList getTextFontFamilies(CKVRootObject *obj) const;
    void replaceTextFont(CKVRootObject *obj, const QString &oldFamily, const QString &newFamily,
                         const QString &action);
    void setTextNumberMark(CKVRootObject *obj, bool show, const QString &label);
    void setTextWarp(CKVRootObject *obj, int style, double warp, double sh, double sv, int orientation,
                     bool confirm);
    // The outputs keep the caller's values when the object does not answer.
    void getTextScale(CKVRootObject *obj, bool &horizontal, double &xScale, double &yScale) const;
    // The text's outline as a new SVG shape in the text's place, one undo step;
    // null (and nothing changed) when the text cannot be converted.
    CKVRootObject *textToShape(CKVRootObject *obj);
    // A text object at (0, 0) of the current page rebuilt from a layered
    // picture's text layer (special property 108, the layer's picture as its
    // temporary value "temp_img_data" meanwhile); null without attributes,
    // current page or a text object.
    CKVRootObject *createTextObjectFromPsdLayer(const PsdTextLayerData &data);
    // Who opens the missing-font dialog (the main window); none: nobody is told.
    void setMissingFontHandler(std::function<void(const QStringList &, const QVariantMap &)> handler);

signals:
    void textScaled(const QString &objectKey, int resolution, double widthScale, double heightScale);

private:
    CTextFontHelper();
    QStringList recentFonts() const;
    void appendListRows(const QString &current, bool markCurrent);

    CObjectListModel *m_fontModel;
    QList<QStringList> m_fontGroups;
    bool m_populateConnected = false;
    std::function<QVariantMap()> m_textParamSource;
    std::function<void(const QStringList &, const QVariantMap &)> m_missingFontHandler;
};
