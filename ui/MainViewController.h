#pragma once

#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class CDrawPanel;
class CKVTooltip;
class CObjectListModel;
class CPopupTool;
class IRulerHost;
class MaterialListToolbar;
class QFrame;
class QQuickWidget;
class QVBoxLayout;
class QWidget;
class ToolTip;
class WatermarkImageProvider;

// The window's QML host: the frame the main view fills, the main view and the
// portrait tips view, the picture provider of the attribute histogram, the QML
// warnings, the list models the window publishes to QML (it owns them), the
// material models by kind, and the shared widgets beside the views (the QML
// tool tip, the object tool tip, the popup tool, the material list tool bar,
// the folder tree and the draw panel found in the main view). The window
// makes and publishes them during construction; the views and widgets are the
// window's to take apart at teardown, in its order.
class CMainViewController
{
public:
    // The list models the window publishes under fixed names.
    enum class Model { Documents, Motions, History, Photos, Audio, Video, Shortcuts, AdjustPens, Count };

    CMainViewController();
    ~CMainViewController();
    CMainViewController(const CMainViewController &) = delete;
    CMainViewController &operator=(const CMainViewController &) = delete;

    QFrame *frame() const { return m_frame; }
    QVBoxLayout *frameLayout() const { return m_frameLayout; }
    void setFrame(QFrame *frame) { m_frame = frame; }
    void setFrameLayout(QVBoxLayout *layout) { m_frameLayout = layout; }

    // Scheduled for deletion when the window closes, so it may be gone.
    QQuickWidget *mainView() const;
    void setMainView(QQuickWidget *view);
    // Switches the translator to the settings' language and gives the main
    // view's QML the translator again, so every bound text reads anew.
    void retranslate();
    QQuickWidget *tipsView() const { return m_tipsView; }
    void setTipsView(QQuickWidget *view) { m_tipsView = view; }

    WatermarkImageProvider *attributeHistogram() const { return m_attributeHistogram; }
    void setAttributeHistogram(WatermarkImageProvider *provider) { m_attributeHistogram = provider; }

    QStringList warnings() const { return m_warnings; }
    void addWarning(const QString &warning) { m_warnings.append(warning); }

    // A model the window publishes; setting one deletes the one it replaces.
    CObjectListModel *model(Model which) const;
    void setModel(Model which, CObjectListModel *model);

    // The material models by kind. Adding a kind again schedules the earlier
    // model for deletion; deleteListModels (at teardown) deletes the current
    // ones, the class models with the list and item models.
    void addListModels(const QString &kind, CObjectListModel *list, CObjectListModel *items);
    void addClassModels(const QString &kind, CObjectListModel *classes, CObjectListModel *classTexts);
    void addClassModel(const QString &kind, CObjectListModel *classes);
    CObjectListModel *listModel(const QString &kind) const { return m_listModels.value(kind); }
    CObjectListModel *itemModel(const QString &kind) const { return m_itemModels.value(kind); }
    CObjectListModel *classModel(const QString &kind) const { return m_classModels.value(kind); }
    CObjectListModel *classTextModel(const QString &kind) const { return m_classTextModels.value(kind); }
    void deleteListModels();

    ToolTip *toolTip() const { return m_toolTip; }
    void setToolTip(ToolTip *toolTip) { m_toolTip = toolTip; }

    // The portrait tips beside the canvas: shown only until the user closes
    // them; placed at the top right of `canvas` (design lengths scaled by the
    // ratios). No tips view, nothing happens.
    bool portraitTipsClosedByUser() const { return m_portraitTipsClosed; }
    void closePortraitTips();
    void setPortraitTipsVisible(bool visible, const QRect &canvas, bool hasCanvas, double widthRatio,
                                double heightRatio);

    // The shared widgets.
    CKVTooltip *objectTooltip() const;
    void setObjectTooltip(CKVTooltip *tooltip);
    CPopupTool *popupTool() const { return m_popupTool; }
    void setPopupTool(CPopupTool *popup) { m_popupTool = popup; }
    MaterialListToolbar *materialToolbar() const;
    void setMaterialToolbar(MaterialListToolbar *toolbar);
    // Made when the browse page opens (with the picture browser); none yet.
    QWidget *folderTree() const;
    CDrawPanel *drawPanel() const;
    // The main view's draw panel ("widgetPanel"), found once its QML is up and
    // handed rulers; null before.
    CDrawPanel *findDrawPanel(IRulerHost *rulers);

private:
    QFrame *m_frame = nullptr;
    QVBoxLayout *m_frameLayout = nullptr;
    QPointer<QQuickWidget> m_mainView;
    QQuickWidget *m_tipsView = nullptr;
    WatermarkImageProvider *m_attributeHistogram = nullptr;
    QStringList m_warnings;
    std::unique_ptr<CObjectListModel> m_models[int(Model::Count)];
    QMap<QString, CObjectListModel *> m_classModels;
    QMap<QString, CObjectListModel *> m_classTextModels;
    QMap<QString, CObjectListModel *> m_listModels;
    QMap<QString, CObjectListModel *> m_itemModels;
    ToolTip *m_toolTip = nullptr;
    bool m_portraitTipsClosed = false;
    QPointer<CKVTooltip> m_objectTooltip;
    CPopupTool *m_popupTool = nullptr;
    QPointer<MaterialListToolbar> m_materialToolbar;
    QPointer<QWidget> m_folderTree;
    QPointer<CDrawPanel> m_drawPanel;
};
