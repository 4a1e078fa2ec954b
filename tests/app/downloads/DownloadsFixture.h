/*
 * Gives a test its own controller and loopback server, with SetUp clearing the package lists and
 * placing the install and temporary folders below one fresh root. loadIndex publishes an index on
 * the server and runs the event loop until the controller has answered.
 */
#pragma once

#include "ContentTestSupport.h"

#include "content/HVRemoteResourcesController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

// A content controller of its own over a loopback server, with fresh lists and folders.
class DownloadsFixture : public ::testing::Test {
protected:
    // The two lists sit in the shared preferences and outlast a controller, so they are cleared
    // before each test.
    void SetUp() override
    {
        controller.resetInstalledPackages();
        controller.resetRejectedPackages();
        root = testsupport::temporaryFolder();
        controller.setInstallFolder(root + QStringLiteral("/installed"));
        controller.setTemporaryFolder(root + QStringLiteral("/temporary"));
    }

    void loadIndex(const QStringList &packages) { loadIndex(contenttest::indexJSON(packages)); }
    void loadIndex(const QByteArray &json)
    {
        server.serve(QStringLiteral("index.json"), json);
        bool done = false;
        controller.loadIndex(server.url(), [&](const auto &error) {
            EXPECT_FALSE(error.has_value()) << (error ? error->message().toStdString() : "");
            done = true;
        });
        ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
    }

    HVRemoteResourcesController controller;
    contenttest::ContentServer server;
    QString root;
};
