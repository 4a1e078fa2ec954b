/*
 * Runs the program's startup and checks what it leaves for the whole process: the application's
 * identifier and name, and the defaults of transitions.
 */
#include "SVApplicationStartup.h"

#include "document/SVDocumentValues.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/coding/PlistDictionary.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

class ApplicationStartupTest : public ::testing::Test {
protected:
    // GoogleTest calls this once before the suite's first test, not before each.
    static void SetUpTestSuite() { SVApplicationStartup::run(); }
};

TEST_F(ApplicationStartupTest, DocumentsRecordTheProgramsIdentifier)
{
    const QString identifier = QString::fromLatin1(SVApplicationStartup::applicationIdentifier);
    // Two empty strings would also compare equal below.
    EXPECT_FALSE(identifier.isEmpty());
    EXPECT_EQ(QGuiApplication::desktopFileName(), identifier);
    EXPECT_EQ(SVDocumentValues().applicationIdentifier, identifier);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Slidovia"));
}

TEST_F(ApplicationStartupTest, TransitionsReadFromDocumentsGetThePageCurlDefaults)
{
    // A stored transition without page-curl keys, as every document written before page curls was.
    const auto transition = SVModelObject::make<SVTransitionObject>(platform::PlistDictionary(), nullptr, nullptr);
    // The dictionary is empty, so neither number can come from stored data.
    EXPECT_DOUBLE_EQ(transition->pageCurlAngle(), 285.0);
    EXPECT_DOUBLE_EQ(transition->pageCurlShadow(), 0.5);
}

} // namespace
