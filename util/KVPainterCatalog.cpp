/*
 * Builds the lists the brush panel shows from a JSON description and from the custom brush
 * controller. The first get_painter_param call loads the description into string lists and a map
 * of groups, and later calls only turn that state into maps of names, display texts and paths. The
 * user's brushes are one more group, "custom", copied from a controller that is made anew for each
 * operation and dropped at its end. Deleting or renaming goes straight to the controller, so
 * setup_custom_painter has to run afterwards for the copied group to show the change.
 */
#include "util/KVPainterCatalog.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kCustom = QStringLiteral("custom");
const QString kCustomIcon = QStringLiteral("image_brush_custom.svg");
const QString kCustomActiveIcon = QStringLiteral("image_brush_custom_act.svg");

// A function-local static is constructed on first use, so the factory can be set at any point of
// start-up without depending on the order in which globals are initialised.
CKVPainterCatalog::CustomPainterFactory &factory()
{
    static CKVPainterCatalog::CustomPainterFactory current;
    return current;
}

// Null when no factory has been set, so callers test the result before using it. The caller owns
// the controller, which lives only as long as the returned pointer.
std::unique_ptr<IKVCustomPainterCatalog> makeController()
{
    return factory() ? factory()() : nullptr;
}

QStringList stringList(const QVariant &value)
{
    return value.toStringList();
}

// The catalogue an icon file belongs to: "image_brush_mark_pen_act.svg" -> "mark_pen".
QString iconCatalog(QString icon)
{
    // The prefix is 12 characters long; a name without it loses 0 characters and goes on
    // unchanged.
    icon.remove(0, icon.startsWith(QLatin1String("image_brush_")) ? 12 : 0);
    const int dot = icon.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        icon.truncate(dot);
    // The suffix can only be seen once the extension is gone: "custom_act.svg" becomes
    // "custom_act" and then "custom". Normal and active icons thus reduce to the same catalogue
    // name.
    if (icon.endsWith(QLatin1String("_act")))
        icon.chop(4);
    return icon;
}

} // namespace

CKVPainterCatalog::CKVPainterCatalog(QString resource)
    : m_resource(std::move(resource))
{
}

void CKVPainterCatalog::setCustomPainterFactory(CustomPainterFactory make)
{
    factory() = std::move(make);
}

// The extension has to go first, or the last dot would be the one before "kpp". For
// "1.2.2.Basic_1.kpp" the last remaining dot is at position 5, so the text from position 6 is
// returned. A name whose only dot is its first character is kept whole.
QString CKVPainterCatalog::presetBaseName(const QString &fileName)
{
    QString base = fileName;
    base.remove(QStringLiteral(".kpp"));
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base = base.mid(dot + 1);
    return base;
}

// Replaces all lists and groups at once, including what setup_custom_painter may have added
// earlier; the custom entry is therefore added again after the lists are read.
void CKVPainterCatalog::loadDescription()
{
    QFile file(m_resource);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        // Stays empty after a parse error or when the document is not an object. Every lookup
        // below then gives an empty list, and only the custom catalogue is left.
        QVariantMap root;
        if (error.error != QJsonParseError::NoError)
            qDebug().noquote().nospace() << "parse error offset = " << error.offset << ",error str="
                                         << QString::fromUtf8(bytes.mid(error.offset));
        else if (doc.isObject())
            root = doc.object().toVariantMap();
        m_eraserCatalogs = stringList(root.value(QStringLiteral("catalog_eraser")));
        m_brushCatalogs = stringList(root.value(QStringLiteral("catalog_brush")));
        m_normalIcons = stringList(root.value(QStringLiteral("icon_normal")));
        m_activeIcons = stringList(root.value(QStringLiteral("icon_action")));
        m_compositeModes = stringList(root.value(QStringLiteral("composite_list")));
        m_groups = root.value(QStringLiteral("items")).toMap();
        // A "custom" entry in the description would make appendCustomCatalog return early without
        // adding its icons. Removing it first also guarantees that the custom catalogue comes
        // last, and once.
        m_brushCatalogs.removeAll(kCustom);
        appendCustomCatalog();

        if (std::unique_ptr<IKVCustomPainterCatalog> controller = makeController()) {
            // No "add" entry is made here: with an empty picture path the
            // controller makes its brush from the selected picture, so a first
            // query would turn whatever is selected into a brush and make it
            // current. The brush panel offers adding as a button of its own.
            refreshCustomGroup(*controller);
            // Numbering of default names carries on from the brushes already there: with 3 as the
            // highest number in use, the next one gets 4.
            controller->setCustomPainterSeq(controller->getCustomPainterCount());
        }
    }
    // Also reached when the file did not open, so loading is tried once and not again on each
    // query.
    m_pending = false;
}

// Adds the name and both icons together or nothing at all, so repeated calls do not create
// duplicates. Only the brush list gets the entry; the eraser list has no custom catalogue.
void CKVPainterCatalog::appendCustomCatalog()
{
    if (m_brushCatalogs.contains(kCustom))
        return;
    m_brushCatalogs.append(kCustom);
    m_normalIcons.append(kCustomIcon);
    m_activeIcons.append(kCustomActiveIcon);
}

// An invalid or null answer keeps the group copied earlier; any other answer replaces it whole.
void CKVPainterCatalog::refreshCustomGroup(const IKVCustomPainterCatalog &controller)
{
    const QVariant items = controller.getCustomPainterItems();
    if (items.isValid() && !items.isNull())
        m_groups.insert(kCustom, items.toMap().value(kCustom));
}

QString CKVPainterCatalog::iconFor(const QStringList &icons, const QString &catalog) const
{
    // Paired by name, so a catalogue never shows another one's icon whatever
    // the order of the lists.
    static const QVariantMap aliases{{QStringLiteral("markpen"), QStringLiteral("mark_pen")},
                                     {QStringLiteral("effect"), QStringLiteral("smear")}};
    // Two catalogues are named differently from their icons: "markpen" looks for "mark_pen" and
    // "effect" for "smear". Other names are looked up as they are.
    const QString wanted = aliases.value(catalog, catalog).toString();
    for (const QString &icon : icons) {
        if (iconCatalog(icon) == wanted)
            return icon;
    }
    // With no match the caller's URL ends at the icon folder.
    return QString();
}

// Each type fills the result with maps of its own shape. The erase flag matters only for "catalog"
// and the key only for "item"; an unknown group gives an empty list.
QVariantList CKVPainterCatalog::get_painter_param(const QString &type, const QString &key, bool erase,
                                                  const Folders &folders, const Translate &translate)
{
    if (m_pending)
        loadDescription();
    const auto tr = [&translate](const QString &id, const QString &fallback) {
        // An empty Translate function is allowed and leaves the fallback text; calling it
        // unchecked would throw.
        return translate ? translate(id, fallback) : fallback;
    };
    QVariantList result;
    if (type == QLatin1String("catalog")) {
        const QStringList &names = erase ? m_eraserCatalogs : m_brushCatalogs;
        for (const QString &name : names) {
            result.append(QVariantMap{
                {QStringLiteral("name"), name},
                {QStringLiteral("display_name"), tr(QStringLiteral("IDS_Painter_") + name, name)},
                {QStringLiteral("icon_normal"),
                 QString(folders.commonSkinUrl + QStringLiteral("brush/icon_normal/") + iconFor(m_normalIcons, name))},
                {QStringLiteral("icon_action"),
                 QString(folders.commonSkinUrl + QStringLiteral("brush/icon_action/") + iconFor(m_activeIcons, name))},
            });
        }
    } else if (type == QLatin1String("item")) {
        const QString group = key.isEmpty() ? QStringLiteral("basic") : key;
        const QVariantMap g = m_groups.value(group).toMap();
        const QStringList icons = g.value(QStringLiteral("icon")).toStringList();
        const QStringList kpps = g.value(QStringLiteral("kpp")).toStringList();
        if (group == kCustom) {
            const QStringList names = g.value(QStringLiteral("name")).toStringList();
            // The three lists are parallel, and the shortest one sets the limit: 5 icons, 5
            // presets and 4 names give 4 entries, so at() stays in range.
            const int count = std::min({icons.size(), kpps.size(), names.size()});
            for (int i = 0; i < count; ++i) {
                // The user's brushes show the name they were given, without translation, and their
                // preset files lie in the custom folder instead of the shared one.
                result.append(QVariantMap{
                    {QStringLiteral("name"), presetBaseName(kpps.at(i))},
                    {QStringLiteral("display_name"), names.at(i)},
                    {QStringLiteral("preview_path"), QString(QStringLiteral("file:///") + icons.at(i))},
                    {QStringLiteral("file_path"), QString(folders.customFolder + kpps.at(i))},
                });
            }
        } else {
            // The "effect" group has its presets in a folder of its own; all other built-in groups
            // share "/presets/".
            const QString presets = folders.shareFolder
                                    + (group == QLatin1String("effect") ? QStringLiteral("/defaultpresets/")
                                                                        : QStringLiteral("/presets/"));
            const int count = std::min(icons.size(), kpps.size());
            for (int i = 0; i < count; ++i) {
                const QString base = presetBaseName(kpps.at(i));
                result.append(QVariantMap{
                    {QStringLiteral("name"), base},
                    {QStringLiteral("display_name"), tr(QStringLiteral("IDS_") + base, base)},
                    {QStringLiteral("preview_path"),
                     QString(folders.commonSkinUrl + QStringLiteral("brush/catalog/") + group + QLatin1Char('/')
                             + icons.at(i))},
                    {QStringLiteral("file_path"), QString(presets + kpps.at(i))},
                });
            }
        }
    } else if (type == QLatin1String("composite_mode")) {
        for (const QString &mode : qAsConst(m_compositeModes)) {
            QString id = QStringLiteral("IDS_composite_") + mode;
            // Text keys have no spaces while mode names may: "a b" is looked up as
            // "IDS_composite_a_b". The value handed back keeps the original spelling.
            id.replace(QLatin1Char(' '), QLatin1Char('_'));
            result.append(QVariantMap{{QStringLiteral("value"), mode}, {QStringLiteral("display_name"), tr(id, mode)}});
        }
    }
    return result;
}

// Brush and eraser each remember their own selection. An empty one is filled with the first
// catalogue and first item, and the reference makes that default stay stored.
QVariantMap CKVPainterCatalog::get_painter_current_param(bool erase)
{
    QVariantMap &selection = erase ? m_eraserSelection : m_brushSelection;
    if (selection.isEmpty()) {
        selection.insert(QStringLiteral("catalog"), 0);
        selection.insert(QStringLiteral("item"), 0);
    }
    return selection;
}

// Takes the map as it is, without checking indexes. Storing an empty map brings the 0/0 default
// back at the next read.
void CKVPainterCatalog::set_painter_current_param(const QVariantMap &value, bool erase)
{
    (erase ? m_eraserSelection : m_brushSelection) = value;
}

// Rereads the user's brushes into the "custom" group. It works before the first load too, since
// that load rebuilds the lists and adds the entry again.
void CKVPainterCatalog::setup_custom_painter()
{
    appendCustomCatalog();
    std::unique_ptr<IKVCustomPainterCatalog> controller = makeController();
    if (controller && controller->isCustomCatalog())
        refreshCustomGroup(*controller);
}

// Reads the current state without triggering the load. catalogIndex keeps the caller's value when
// there is no custom catalogue, so it should be initialised before the call; lastItemIndex becomes
// -1 when there are no custom brushes.
void CKVPainterCatalog::get_custom_painter_index(int &catalogIndex, int &lastItemIndex) const
{
    const int index = m_brushCatalogs.indexOf(kCustom);
    if (index >= 0)
        catalogIndex = index;
    lastItemIndex = m_groups.value(kCustom).toMap().value(QStringLiteral("kpp")).toList().size() - 1;
}

// The index goes to the controller unchecked, and the copied group keeps the brush until
// setup_custom_painter runs.
void CKVPainterCatalog::delete_custom_painter(int index)
{
    std::unique_ptr<IKVCustomPainterCatalog> controller = makeController();
    if (controller && controller->isCustomCatalog())
        controller->deleteCustomPainter(index);
}

void CKVPainterCatalog::rename_custom_painter(int index, const QString &name)
{
    std::unique_ptr<IKVCustomPainterCatalog> controller = makeController();
    if (controller && controller->isCustomCatalog())
        controller->renameCustomPainter(index, name);
}
