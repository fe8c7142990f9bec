#pragma once

#include <fmlcore/QFormulatorEditItem.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CKVRootObject;
class IEduFormulaHost;

// The formula panels of the teaching objects, published to QML as
// "eduController": the chemistry formula panel and the math formula panel of
// the property panel, and the math editor dialog. It knows which formula object
// is selected, offers the button palettes and moves formula text between the
// dialog's editor item and the object. One for the program's lifetime, on the
// GUI thread.
class CKVEduController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int selectedEduObjectType READ selectedEduObjectType NOTIFY selectedEduObjectTypeChanged)
    Q_PROPERTY(QString chemistryFormulaString READ chemistryFormulaString WRITE setChemistryFormulaString NOTIFY
                   chemistryFormulaStringChanged)
    Q_PROPERTY(QVariantList buttonList READ getButtonList NOTIFY buttonListChanged)
    Q_PROPERTY(QVariantList subButtonList READ getSubButtonList NOTIFY subButtonListChanged)
    Q_PROPERTY(int buttonIndex READ buttonIndex WRITE setButtonIndex NOTIFY buttonIndexChanged)
    Q_PROPERTY(bool modified READ isModified NOTIFY modifiedChanged)

public:
    // What is selected: no formula object, a chemistry formula, a math formula.
    enum SelectedType { NoFormula = 0, ChemistryFormula = 1, MathFormula = 2 };
    static constexpr int kChemistryObjectType = 10200;
    static constexpr int kMathObjectType = 10300;
    // The math object's MathML (special property).
    static constexpr int kMathMLProperty = 5001;
    // The formula a new math object starts with: a² = b² + c².
    static const char kDefaultFormula[];
    // Files larger than this hold more than the formula editor reads (4 Mi characters).
    static constexpr qint64 kMaxImportBytes = 12 * 1024 * 1024;

    explicit CKVEduController(QObject *parent = nullptr);
    ~CKVEduController() override;

    // The window while it lives (null when it goes).
    void setHost(IEduFormulaHost *host);
    IEduFormulaHost *host() const { return m_host; }

    // The selected teaching object, its type number and the first row of its
    // settings (an empty map without rows).
    void updateFromObject(int objectType, const QVariantMap &firstSetting, CKVRootObject *object);

    int selectedEduObjectType() const { return m_selectedType; }
    QString chemistryFormulaString() const { return m_chemistryText; }
    // Sent to the selected object; the text comes back with its settings.
    void setChemistryFormulaString(const QString &text);
    QVariantList getButtonList() const;
    QVariantList getSubButtonList() const;
    int buttonIndex() const { return m_buttonIndex; }
    void setButtonIndex(int index);
    bool isModified() const;

    // The math text: the selected object's MathML, or what was last written to it.
    QString mathText() const { return m_mathText; }
    // The selected formula object; null when its key names nothing on the page.
    CKVRootObject *selectedObject() const;
    QFormulatorEditItem *editItem() const { return m_item; }

    Q_INVOKABLE void doButtonClicked(int nIndex);
    Q_INVOKABLE void doSubButtonClicked(const QString &strContent);
    // The editor dialog binds its item each time it shows (create mode with the
    // default formula, else the selected object's).
    Q_INVOKABLE void controlInit(QObject *pObject, bool bCreating);
    // OK in create mode: a new math object; in edit mode: the changed formula.
    Q_INVOKABLE void createContent();
    Q_INVOKABLE void saveContent();
    Q_INVOKABLE void setImportFile(const QString &strFilePath);
    Q_INVOKABLE void setExportFile(const QString &strFilePath);
    Q_INVOKABLE void doClear();
    Q_INVOKABLE void doCopy();
    Q_INVOKABLE void doPaste();

public slots:
    void onDoCopy();
    void onDoPaste();

signals:
    void selectedEduObjectTypeChanged();
    void chemistryFormulaStringChanged();
    void buttonListChanged();
    void subButtonListChanged();
    void buttonIndexChanged();
    void modifiedChanged();
    void insertContent(const QString &strContent);
    void copyEvent();
    void pasteEvent();
    // Something the user asked for did not happen; the editor dialog shows it
    // (with no dialog open the window does).
    void notice(const QString &text);

private:
    void bindItem(QFormulatorEditItem *item);
    void releaseItem();
    // The bound item's operations, through its meta-object as QML calls them.
    bool insertIntoItem(const char *method, const QString &text);
    void setItemText(const QString &mathml);
    void markItemLoaded();
    void callItem(const char *method);
    QString itemText() const;
    void tellUser(const char *key, const char *english, const QString &detail = QString());

    IEduFormulaHost *m_host = nullptr;
    int m_selectedType = NoFormula;
    QString m_chemistryText;
    QString m_mathText;
    QVariantList m_chemistryButtons;
    QVariantList m_symbolGroups;
    QVector<QVariantList> m_symbolLists;
    int m_buttonIndex = 0;
    // The object by its key: it may be deleted while selected.
    QString m_objectKey;
    QPointer<QFormulatorEditItem> m_item;
};
