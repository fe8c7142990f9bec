#pragma once

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

// The user's own brushes as the custom brush controller keeps them. util/ sees
// the controller only through this interface; the application instance sets
// the factory that makes one (CKVPainterCatalog::setCustomPainterFactory).
class IKVCustomPainterCatalog
{
public:
    virtual ~IKVCustomPainterCatalog() = default;
    // The controller's catalogue is the custom one (it holds the user's brushes).
    virtual bool isCustomCatalog() const = 0;
    virtual bool isEmpty() const = 0;
    // {"custom": {"icon": [...], "kpp": [...], "name": [...]}}
    virtual QVariant getCustomPainterItems() const = 0;
    // Adds a brush made from the picture (the selection when the path is empty); false when none was made.
    virtual bool addCustomPainter(const QString &name, int keepColor, const QString &picturePath) = 0;
    // The highest number used in the default names of the user's brushes.
    virtual int getCustomPainterCount() const = 0;
    // The next default name uses the number after `highest`.
    virtual void setCustomPainterSeq(int highest) = 0;
    virtual void deleteCustomPainter(int index) = 0;
    virtual void renameCustomPainter(int index, const QString &name) = 0;
};

// The brush and eraser preset catalogue of the brush panel, read once from
// ":/data/painter_brush.json", with the user's brushes as the catalogue
// "custom". Preset files are not read here: only their paths are built.
// GUI thread only.
class CKVPainterCatalog
{
public:
    using CustomPainterFactory = std::function<std::unique_ptr<IKVCustomPainterCatalog>()>;
    using Translate = std::function<QString(const QString &key, const QString &fallback)>;

    struct Folders
    {
        QString commonSkinUrl; // ends with "/"
        QString shareFolder;   // no trailing "/"
        QString customFolder;  // ends with "/"
    };

    explicit CKVPainterCatalog(QString resource = QStringLiteral(":/data/painter_brush.json"));

    // type "catalog", "item" or "composite_mode"; any other type gives an empty list.
    QVariantList get_painter_param(const QString &type, const QString &key, bool erase, const Folders &folders,
                                   const Translate &translate);
    QVariantMap get_painter_current_param(bool erase);
    void set_painter_current_param(const QVariantMap &value, bool erase);
    void setup_custom_painter();
    void get_custom_painter_index(int &catalogIndex, int &lastItemIndex) const;
    void delete_custom_painter(int index);
    void rename_custom_painter(int index, const QString &name);

    QStringList brushCatalogs() const { return m_brushCatalogs; }
    // The catalogue list has been built (by the first get_painter_param).
    bool isBuilt() const { return !m_pending; }

    static void setCustomPainterFactory(CustomPainterFactory factory);
    // "1.2.2.Basic_1.kpp" gives "Basic_1".
    static QString presetBaseName(const QString &fileName);

private:
    void loadDescription();
    void appendCustomCatalog();
    void refreshCustomGroup(const IKVCustomPainterCatalog &controller);
    QString iconFor(const QStringList &icons, const QString &catalog) const;

    QString m_resource;
    bool m_pending = true;
    QStringList m_brushCatalogs;
    QStringList m_eraserCatalogs;
    QStringList m_normalIcons;
    QStringList m_activeIcons;
    QStringList m_compositeModes;
    QVariantMap m_groups;
    QVariantMap m_brushSelection;
    QVariantMap m_eraserSelection;
};
