/*
 * Tests the storyboard's transition view from three sides: its opacity, its object name and the
 * picture it paints. The opacity test drives a free-standing view through updateLayout, which
 * brings the mode, and updateAlpha, which brings the state of the chapter; either call must bring
 * the opacity up to date by itself. The painting test binds a view to a slide's transition and
 * renders it into an image. It points the icon folder of SVEffectType, which is shared state, at a
 * temporary directory and puts the old folder back as its last step.
 */
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "storyboard/SVMacStoryboardTransitionView.h"

#include "effects/SVEffectType.h"
#include "slideshow/SVTransitionObject.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using commandfixtures::CommandShow;
using Mode = SVMacStoryboardViewMode;
using View = SVMacStoryboardTransitionView;

std::shared_ptr<SVMacStoryboardViewController> storyboardOf(const CommandShow &show)
{
    return show.document->windowController()->storyboardViewController();
}

TEST(TransitionIcon, ShowsInsideFoldedChaptersOnlyOnTheFirstSlideOfTheStoryboard)
{
    struct Case {
        Mode mode;
        bool expanded, first;
        double alpha;
    };
    const Case cases[] = {
        {Mode::storyboard, true, false, 1.0},  {Mode::storyboard, false, true, 1.0},
        {Mode::storyboard, false, false, 0.0}, {Mode::timeline, true, false, 1.0},
        {Mode::timeline, false, true, 0.0},    {Mode::timeline, false, false, 0.0},
    };
    for (const Case &c : cases) {
        View view;
        view.updateLayout(c.mode, true, 1.0, false);
        view.updateAlpha(c.expanded, c.first, false);
        EXPECT_EQ(view.opacity(), c.alpha) << int(c.mode) << c.expanded << c.first;
    }
    // The facts stay when the mode changes.
    View view;
    // No updateLayout has run on this view, so an opacity of 1.0 for a folded first slide shows
    // that a new view starts with the storyboard's rule and not the timeline's.
    view.updateAlpha(false, true, false);
    EXPECT_EQ(view.opacity(), 1.0);
    view.updateLayout(Mode::timeline, true, 1.0, false);
    EXPECT_EQ(view.opacity(), 0.0);
    view.updateLayout(Mode::storyboard, true, 1.0, false);
    EXPECT_EQ(view.opacity(), 1.0);
}

TEST(TransitionIcon, TheStoryboardsTransitionViewsCarryTheirIdentifier)
{
    CommandShow show({1, 1});
    const auto storyboard = storyboardOf(show);
    int found = 0;
    for (auto *view : storyboard->objectViews())
        if (dynamic_cast<View *>(view)) {
            EXPECT_EQ(view->objectName(), QStringLiteral("SVMacStoryboardTransitionView"));
            ++found;
        }
    // Without this count the test would pass on a storyboard that holds no transition view.
    EXPECT_GT(found, 0);
}

TEST(TransitionIcon, TheTypesIconShowsWhereItHasOneAndAMarkOfItsKindElse)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = SVEffectType::imageFolder();
    SVEffectType::setImageFolder(folder.path());
    QImage green(19, 19, QImage::Format_ARGB32);
    green.fill(QColor(0, 200, 0));
    // The file takes its name from the type's deselected icon and must be in place before the view
    // first asks for that icon.
    ASSERT_TRUE(green.save(folder.path() + u'/' + SVTransitionType(SVTransitionType::dissolve).deselectedIconName() +
                           QStringLiteral(".png")));

    CommandShow show({1, 1});
    const auto transition = show.slide(1)->transitionObject();
    ASSERT_TRUE(transition);
    View view;
    view.setModelObject(transition);
    view.setFrame(QRectF(0, 0, 19, 19));
    const auto render = [&] {
        QImage image(19, 19, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.paint(&painter, nullptr, nullptr);
        // Pixel 9 is the middle of 19, with nine on either side, so one sample tells the flat
        // green icon from the drawn mark.
        return image.pixelColor(9, 9);
    };
    transition->setType(SVTransitionType::dissolve);
    ASSERT_TRUE(view.icon());
    EXPECT_EQ(render(), QColor(0, 200, 0));
    // A type without an icon: the drawn mark, not the dissolve's picture.
    transition->setType(SVTransitionType::cut);
    EXPECT_FALSE(view.icon());
    EXPECT_NE(render(), QColor(0, 200, 0));
    // The icon is kept once read: the file may go.
    transition->setType(SVTransitionType::dissolve);
    QFile::remove(folder.path() + u'/' + SVTransitionType(SVTransitionType::dissolve).deselectedIconName() +
                  QStringLiteral(".png"));
    EXPECT_EQ(render(), QColor(0, 200, 0));
    SVEffectType::setImageFolder(previous);
}

} // namespace
