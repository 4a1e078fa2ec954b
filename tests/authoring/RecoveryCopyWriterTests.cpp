// The writer of the copy elsewhere, on its own: which snapshot it writes, and when.

#include "SVRecoveryCopyWriter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

SVRecoveryCopyWriter::Snapshot snapshot(quint64 serial, const QByteArray &text)
{
    SVRecoveryCopyWriter::Snapshot made;
    made.serial = serial;
    made.propertyList = text;
    return made;
}

QByteArray plistOf(const QString &package)
{
    QFile file(package + QStringLiteral("/Slideshow.plist"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The latest snapshot is written once, when the delay that the first unwritten one started is over, or at
// once when asked; one handed over and then cancelled never comes into the copy's place.
TEST(RecoveryCopyWriter, WritesTheLatestSnapshotAfterTheDelayOrAtOnceAndNothingOnceCancelled)
{
    const QString folder = testsupport::temporaryFolder();
    const QString copy = folder + QStringLiteral("/Copy.svs");
    std::mutex lock;
    std::vector<quint64> written;
    const auto serials = [&] {
        const std::lock_guard guard(lock);
        return written;
    };
    SVRecoveryCopyWriter writer(copy, 800ms, [&](quint64 serial, const std::exception_ptr &error) {
        EXPECT_FALSE(error);
        const std::lock_guard guard(lock);
        written.push_back(serial);
    });

    writer.submit(snapshot(1, "one"));
    writer.submit(snapshot(2, "two"));
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(QFile::exists(copy)) << "written before the delay";
    EXPECT_TRUE(testsupport::spinUntil([&] { return !serials().empty(); }, 5s));
    EXPECT_EQ(serials(), std::vector<quint64>{2});
    EXPECT_EQ(plistOf(copy), "two");

    writer.submit(snapshot(3, "three"), true);
    EXPECT_TRUE(testsupport::spinUntil([&] { return serials().size() == 2; }, 2s));
    EXPECT_EQ(plistOf(copy), "three");

    writer.submit(snapshot(4, "four"));
    writer.cancel();
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(plistOf(copy), "three");
    EXPECT_EQ(serials(), (std::vector<quint64>{2, 3}));

    writer.submit(snapshot(5, "five"));
    writer.flush();
    EXPECT_EQ(plistOf(copy), "five") << "not written when flush() returned";
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".Copy.svs.saving-*")}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

} // namespace
