#pragma once

#include <framework/ILocalize.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCoreApplication;
class QTranslator;

// Chooses the interface language, installs its translation file and answers the
// program's text lookups (keys "IDS_…" with an English default at every call).
class CKVTranslator : public QObject, public ILocalize
{
    Q_OBJECT

public:
    static CKVTranslator *GetInstance();
    static void ReleaseInstance();
    // The text of a key from C++ code, with the English the code carries.
    static QString text(const char *key, const char *fallback);

    // languageFolder ends with a separator; files are "translator_<code>.qm".
    Q_INVOKABLE void InitialTranslator(QCoreApplication *application, const QString &languageFolder,
                                       int index);
    Q_INVOKABLE QString getString(const QString &key, const QString &defaultText) override;
    Q_INVOKABLE QString getString(const QString &key);
    // A negative index (or one past the language list) picks the system's language.
    Q_INVOKABLE void SetLanguage(int index);
    Q_INVOKABLE int GetLanguage() const;
    // The index of the system's language, -1 when the list has none for it.
    Q_INVOKABLE int GetOSLanguage() const;
    Q_INVOKABLE int GetLanguageCount() const;
    Q_INVOKABLE void ReloadTranslator();
    // Every text comes back 40 % longer inside "⟦ ⟧", so layouts that would
    // clip a longer language show it (page checks).
    void setPseudoTranslation(bool on);

    // The translated name of a known Chinese font family; others come back unchanged.
    QString GetFontDisplayName(const QString &family) const;

private:
    CKVTranslator();
    ~CKVTranslator() override;

    QString translate(const QString &key) const;
    void loadCurrentLanguage();

    QTranslator *m_translator;
    bool m_installed = false;
    QPointer<QCoreApplication> m_application;
    QString m_languageFolder;
    int m_languageIndex = 0;
    QStringList m_languages;
    bool m_pseudo = false;
};
