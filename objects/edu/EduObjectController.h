#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CKVRootObject;
class IEduObjectHost;
class IFramework;
class IKvPage;
class QPointF;

// Teaching objects on pages: the catalogue tiles of the add panel (math,
// physics, chemistry, English) turned into page objects, the math formula made
// by the formula editor, and the setting rows of the property panel sent back
// to the objects. The window forwards its teaching members here and answers
// through the host, which outlives the controller.
class CEduObjectController : public QObject
{
    Q_OBJECT

public:
    // What a tile makes.
    struct Insertion
    {
        enum Road {
            Nothing,        // unknown subject or a tile outside its catalogue
            FormulaEditor,  // the math formula editor opens; the object comes later
            PageCentre,     // the object goes to the page's centre
            Placement,      // the object goes to the cascading insert point
            PeriodicTable,  // the periodic table picture, else a chemistry object
        };
        Road road = Nothing;
        int kind = 0;
        int subKind = 0;
    };

    // Tiles per catalogue.
    static constexpr int kMathTiles = 30;
    static constexpr int kPhysicsTiles = 68;
    static constexpr int kChemistryTiles = 55;
    static constexpr int kEnglishTiles = 1;

    explicit CEduObjectController(IEduObjectHost &host, QObject *parent = nullptr);

    static Insertion insertionFor(const QString &subject, int index);
    // The chemistry object kind of a chemistry tile, the apparatus of a physics tile (-1 outside).
    static int chemistryObjectKind(int index);
    static int physicsApparatusKind(int index);
    // The periodic table picture under the common skin folder (a path or a "file:" URL).
    static QString periodicTablePath(const QString &commonSkinPath);
    // {"settings":[{"id":ID,"value":VALUE}]} without spaces, both written as JSON strings.
    static QString settingJson(const QString &id, const QString &value);

    // A catalogue tile clicked or dropped: the object of that tile on the current page.
    void doInsertEduObject(const QString &subject, int index, const QString &name);
    // The formula editor confirmed in create mode: a math formula with these settings.
    void insertFormulaObject(const QString &settingsJson);

    // The math editor over the window for the selected math formula.
    void editEqscribeObject();
    // The selected formula's MathML to a file the user names.
    void exportEqscribeFile();
    // A MathML file the user picks for the open editor; empty when cancelled.
    QString importEqscribeFile();

    // A row of the property panel changed (tag "eduobj" or "motionobj").
    void setEduObjValue(const QString &id, const QString &value, const QString &tag);
    // Sends one value of list's row id to obj; false when list has no such row.
    bool applyEduObjValue(CKVRootObject *obj, const QString &id, const QString &value, QVariantList &list,
                          bool isMotion);
    // A colour dialog hands its answer to the colour rows.
    void doExchangeEduObjValue(const QString &id, const QString &value);
    QVariantList eduObjValue() const { return m_eduObjValue; }

signals:
    void eduObjSettingListChanged();
    void eduObjValueChanged();
    void objectValueVPUpdate(const QString &id, const QString &value);
    void motionPanelToast(const QString &text);
    void objectSelectionChanged(const QString &kind);

private:
    // Names obj after its tile and adds it to page at pos (or the stored drop point).
    void place(CKVRootObject *obj, IKvPage *page, const QPointF &pos, const QString &name);
    QPointF takeStoredPos(const QPointF &fallback);
    bool insertPeriodicTable(IFramework *framework, IKvPage *page, const QPointF &placement, const QString &name);
    void afterInsert();
    void warnBeforeMotion();
    // The user's choice of a MathML file (the folder is remembered); empty when cancelled.
    QString chooseFormulaFile(bool save);

    IEduObjectHost &m_host;
    QVariantList m_eduObjValue;
};
