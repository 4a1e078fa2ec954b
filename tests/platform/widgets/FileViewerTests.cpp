#include "platform/widgets/FileViewer.h"

#include "support/PrivateSessionBus.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QDir>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace file_viewer_tests {

using platform::FileViewer;
using testsupport::PrivateSessionBus;

namespace {

// The file manager's side of the bus: notes each ShowItems call and answers it, or refuses it.
class FakeFileManager : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.FileManager1") ||
            message.member() != QLatin1String("ShowItems"))
            return false;
        calls.push_back(message.arguments());
        connection.send(refuses ? message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                                           QStringLiteral("cannot show"))
                                : message.createReply());
        return true;
    }

    std::vector<QVariantList> calls;
    bool refuses = false;
};

class FileViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileViewer::setFolderOpener([this](const QUrl &folder) { opened << folder; });
    }
    void TearDown() override
    {
        FileViewer::setFolderOpener({});
        FileViewer::setBusCall({});
    }

    QList<QUrl> opened;
};

} // namespace

TEST_F(FileViewerTest, TheFileManagerShowsTheFileAndOnlyWhenItCannotTheFolderOpens)
{
    // The session bus is taken once per process: this program's is ours.
    static PrivateSessionBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());

    QDBusConnection service = QDBusConnection::connectToBus(bus.address, QStringLiteral("file-manager"));
    ASSERT_TRUE(service.isConnected());
    FakeFileManager fileManager;
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    const QString folder = testsupport::temporaryFolder();
    const QUrl shown = QUrl::fromLocalFile(folder + QStringLiteral("/Trip to the Sea.mp4"));
    const QUrl refused = QUrl::fromLocalFile(folder + QStringLiteral("/refused/Movie.mov"));
    const QUrl unanswered = QUrl::fromLocalFile(folder + QStringLiteral("/nobody/Movie.mov"));

    // Answered: the file is selected in the file manager, nothing else opens.
    FileViewer::reveal(shown);
    // Refused with an error: its folder opens.
    ASSERT_TRUE(testsupport::spinUntil([&] { return fileManager.calls.size() == 1; }));
    fileManager.refuses = true;
    FileViewer::reveal(refused);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !opened.isEmpty(); }));
    // No file manager on the bus: its folder opens. The replies come in order, so once this folder has
    // opened every earlier answer has been handled.
    service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    FileViewer::reveal(unanswered);
    ASSERT_TRUE(testsupport::spinUntil([&] { return opened.size() == 2; }));

    ASSERT_EQ(fileManager.calls.size(), 2u);
    EXPECT_EQ(fileManager.calls[0], (QVariantList{QStringList{shown.toString()}, QString()}));
    EXPECT_EQ(fileManager.calls[1], (QVariantList{QStringList{refused.toString()}, QString()}));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("/refused")),
                                   QUrl::fromLocalFile(folder + QStringLiteral("/nobody"))}));
    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}

TEST_F(FileViewerTest, WithoutASessionBusTheFolderOpens)
{
    std::vector<QDBusMessage> sent;
    FileViewer::setBusCall([&](const QDBusMessage &call, const auto &answered) {
        sent.push_back(call);
        answered(std::nullopt);
    });
    FileViewer::reveal(QUrl::fromLocalFile(QStringLiteral("/home/ann/Movies/Show.mp4")));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].service(), QStringLiteral("org.freedesktop.FileManager1"));
    EXPECT_EQ(sent[0].path(), QStringLiteral("/org/freedesktop/FileManager1"));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/ann/Movies"))}));
}

TEST_F(FileViewerTest, AnAddressThatIsNoLocalFileIsNeverShown)
{
    int calls = 0;
    FileViewer::setBusCall([&](const QDBusMessage &, const auto &) { ++calls; });
    FileViewer::reveal(QUrl(QStringLiteral("https://example.org/movie.mp4")));
    FileViewer::reveal(QUrl());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace file_viewer_tests
