// The channel list over a small fake window and real pages: rows written in
// place only where the model has them, the rows rebuilt once per page change,
// and no plate picture without a page.

#include "TestMain.h"

#include "imaging/channels/ChannelListController.h"
#include "imaging/channels/ChannelListHost.h"
#include "ui/ObjectListModel.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QtTest>

namespace {

class FakeChannelListWindow : public IChannelListHost
{
public:
    IKvPage *currentPage() override { return page; }

    IKvPage *page = nullptr;
};

QVariantMap channelRow(const QString &id, const QString &name)
{
    return {{QStringLiteral("channel_id"), id},
            {QStringLiteral("channel_name"), name},
            {QStringLiteral("channel_type"), 1},
            {QStringLiteral("channel_show"), true}};
}

} // namespace

class TestImagingChannelList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeChannelListWindow> m_host;
    std::unique_ptr<CChannelListController> m_list;

private slots:
    void init()
    {
        CreateFramework(0);
        m_host.reset(new FakeChannelListWindow);
        m_list.reset(new CChannelListController(m_host.get()));
    }

    void cleanup()
    {
        m_list.reset();
        m_host.reset();
        ReleaseFramework();
    }

    // A longer list than the model writes only the model's rows.
    void rowsWrittenInPlace()
    {
        m_list->rebuildChannelModel({channelRow(QStringLiteral("a"), QStringLiteral("A"))});
        m_list->updateChannelModelData({channelRow(QStringLiteral("b"), QStringLiteral("B")),
                                        channelRow(QStringLiteral("c"), QStringLiteral("C"))},
                                       false);
        CObjectListModel *model = m_list->model();
        QCOMPARE(model->length(), 1);
        QCOMPARE(model->get(0, QStringLiteral("channel_name")).toString(), QStringLiteral("B"));
        m_list->updateChannelListModel(channelRow(QStringLiteral("d"), QStringLiteral("D")), true, nullptr);
        QCOMPARE(model->length(), 2);
    }

    // The rows come again from the page only when the page is another one.
    void followsPageChanges()
    {
        IDocument *document = GetFramework()->newDocument(0, QString());
        IKvPage *first = document->getPage(0);
        QVERIFY(first);
        m_host->page = first;
        const int rows = first->channelList().size();
        m_list->followCurrentPage(nullptr);
        QCOMPARE(m_list->model()->length(), rows);
        m_list->updateChannelListModel(channelRow(QStringLiteral("x"), QStringLiteral("X")), true, nullptr);
        m_list->followCurrentPage(nullptr);
        QCOMPARE(m_list->model()->length(), rows + 1);
        m_host->page = nullptr;
        m_list->followCurrentPage(nullptr);
        QCOMPARE(m_list->model()->length(), 0);
        QVERIFY(m_list->channelColourImage({{QStringLiteral("no"), 0}}).isNull());
        document->setModified(false);
    }
};

VMC_TEST_CLASS(TestImagingChannelList)
#include "tst_imaging_channellist.moc"
