/*
 * Puts in-place editing on the two labels of a storyboard slide tile. A double click hides the
 * label and lays a temporary text field over it in the same track; when the field ends, its text
 * goes to setName() for the top label or to parse() for the bottom one, and the label is shown
 * again. Both starters refuse while either field is open, so a tile has one edit at a time.
 * Meanwhile m_editObservers keeps the field on its tile through scrolling and zooming, and the end
 * handlers clear that list. Changes to the slide or chapter run through
 * SVStoryboardItemMenus::performStep().
 */
#include "SVMacStoryboardLabelTrack.h"
#include "SVMacStoryboardRootView.h"
#include "SVMacStoryboardSlideView.h"
#include "SVStoryboardGestureEvents.h"
#include "SVStoryboardItemMenus.h"
#include "SVTemporaryTextField.h"

#include "SVAuthoringSlideshowController.h"
#include "document/SVDocument.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVLocalizedStringParser.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVColorTheme.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// Step names are looked up in the table that holds them: "Chapter Name" and "Remove Chapter" in
// this one, "Name", "Duration" and "Continue Type" in the next.
const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");
const QString slideOptionsTable = QStringLiteral("SVMacSlideOptionsView");

// The width of the bottom field while it follows the storyboard.
constexpr double bottomFieldWidth = 44.0;

// The disclosure triangles of a chapter heading, each with the text presentation selector.
const QString expandedTriangle = QStringLiteral("\u25BC");
const QString collapsedTriangle = QStringLiteral("\u25B6\uFE0E");

// With withBlank a triangle goes only together with the blank behind it, so "▼ Intro" becomes
// "Intro" but "▼Intro" stays as it is. Without it the bare triangle goes and the blank remains,
// giving " Intro", which setName() trims afterwards.
QString withoutTriangles(QString text, bool withBlank)
{
    const QString blank = withBlank ? QStringLiteral(" ") : QString();
    text.remove(expandedTriangle + blank);
    text.remove(collapsedTriangle + blank);
    return text;
}

// Blanks and tabs at both ends; line breaks stay.
QString trimmedOfBlanks(const QString &text)
{
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // end is one past the last character kept; a text of blanks alone moves start up to end and
    // yields an empty string.
    qsizetype start = 0, end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// A finite number of seconds written as the labels write it: blanks around it, a decimal point or the
// locale's separator, an optional unit "s". Anything else is no number.
std::optional<double> secondsValue(const QString &text)
{
    QString number = text.trimmed();
    // The unit is cut before the second trim, so "2.5 s" becomes "2.5". A lone "s" ends up empty
    // and is refused below, and a capital "S" is not taken as the unit.
    if (number.endsWith(QLatin1Char('s')))
        number = number.chopped(1).trimmed();
    if (number.isEmpty() || number.size() > 64)
        return std::nullopt;
    bool ok = false;
    // The user's locale goes first, so "2,5" reads as 2.5 where the comma is the decimal
    // separator. The order also settles texts valid in both forms: "1.234" is 1234 where the dot
    // groups thousands, and the C locale is not asked.
    double value = QLocale().toDouble(number, &ok);
    if (!ok)
        value = QLocale::c().toDouble(number, &ok);
    // Qt also parses words such as "inf" successfully; without the finite test an infinite value
    // would pass the greater-than-zero check in parse().
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The longest name a label takes: a paste past it is a mistake, not a name.
constexpr qsizetype maximumNameLength = 4096;

// A typed name the tile takes: one line of reasonable length whose localization tokens are all complete.
bool isAcceptableName(const QString &text)
{
    if (text.size() > maximumNameLength)
        return false;
    // U+2028 and U+2029 are Unicode's line and paragraph separators, which break a line just as
    // the two ASCII characters do.
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029))
            return false;
    // Counting the opening marks first spares a plain name the regular expression.
    const qsizetype opened = text.count(QStringLiteral("<localized"), Qt::CaseInsensitive);
    if (opened == 0)
        return true;
    const QRegularExpression token(SVLocalizedStringParser::tokenRegexString(),
                                   QRegularExpression::CaseInsensitiveOption);
    qsizetype complete = 0;
    for (auto match = token.globalMatch(text); match.hasNext(); match.next())
        ++complete;
    // Two opening marks with one complete token give 1 >= 2 and the name is refused, so a token
    // damaged while typing does not reach the model.
    return complete >= opened;
}

} // namespace

std::optional<SVMacGesture> SVMacStoryboardSlideView::doubleClickTopLabelGesture()
{
    // The closures hold the view weakly, because the gesture object is handed out and may outlive
    // the tile; each closure tests the pointer before using it.
    const QPointer<SVMacStoryboardSlideView> self = this;
    SVMacGesture gesture(QStringLiteral("doubleClickTopLabelGesture()"));
    gesture.recognize = [self](const QSinglePointEvent &event) {
        return self && !SVStoryboardGestureEvents::isContextMenu(event) &&
               SVStoryboardGestureEvents::isLeftMouseDown(event) && SVStoryboardGestureEvents::clickCount(event) == 2 &&
               self->labelContains(self->topLabel(), self->topLabelTrack, event);
    };
    gesture.onEnded = [self](const QSinglePointEvent &) {
        if (self)
            self->startTopEdit();
    };
    return gesture;
}

std::optional<SVMacGesture> SVMacStoryboardSlideView::doubleClickBottomLabelGesture()
{
    const QPointer<SVMacStoryboardSlideView> self = this;
    SVMacGesture gesture(QStringLiteral("doubleClickBottomLabelGesture()"));
    gesture.recognize = [self](const QSinglePointEvent &event) {
        return self && !SVStoryboardGestureEvents::isContextMenu(event) &&
               SVStoryboardGestureEvents::isLeftMouseDown(event) && SVStoryboardGestureEvents::clickCount(event) == 2 &&
               self->labelContains(self->bottomLabel(), self->bottomLabelTrack, event);
    };
    gesture.onEnded = [self](const QSinglePointEvent &) {
        if (self)
            self->startBottomEdit();
    };
    return gesture;
}

// The slide's authoring state is read at the click, not when the gesture is built, so the gesture
// can stay installed while the state changes and answers only while the audio marker is missing.
std::optional<SVMacGesture> SVMacStoryboardSlideView::singleClickBottomLabelGesture()
{
    const QPointer<SVMacStoryboardSlideView> self = this;
    SVMacGesture gesture(QStringLiteral("singleClickBottomLabelGesture()"));
    gesture.recognize = [self](const QSinglePointEvent &event) {
        if (!self || SVStoryboardGestureEvents::isContextMenu(event) ||
            !SVStoryboardGestureEvents::isLeftMouseDown(event) || SVStoryboardGestureEvents::clickCount(event) != 1)
            return false;
        const auto slide = self->slideObject();
        return slide && slide->authoringState() == SVSlideObject::AuthoringState::missingAudioMarker &&
               self->labelContains(self->bottomLabel(), self->bottomLabelTrack, event);
    };
    gesture.onEnded = [self](const QSinglePointEvent &) {
        if (self)
            self->showMissingAudioMarkerPopover();
    };
    return gesture;
}

// Takes theme and color scheme from the first view of the scene. A tile without a scene or view
// passes null for both lookups.
void SVMacStoryboardSlideView::styleField(SVTemporaryTextField &field) const
{
    const QWidget *view = scene() && !scene()->views().isEmpty() ? scene()->views().front() : nullptr;
    const HVColorTheme theme = HVColorTheme::of(view);
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(view);
    QFont font = field.font();
    font.setPointSizeF(11.0);
    field.setFont(font);
    // The theme's color functions can be unset, and calling an empty one would throw; fixed colors
    // stand in for them.
    const QColor fill = theme.fillColor ? theme.fillColor(scheme, true, 1.0) : QColor(Qt::white);
    const QColor stroke = theme.strokeColor ? theme.strokeColor(scheme, true, 0.25) : QColor(Qt::gray);
    const QColor text = theme.contentColor ? theme.contentColor(scheme, true, 1.0) : QColor(Qt::black);
    // HexArgb keeps the alpha channel in the style sheet; the default name() would drop it and
    // make a translucent stroke opaque.
    field.setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; padding: 0; }")
                            .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb), stroke.name(QColor::HexArgb)));
}

// Subscribes to the scroll view so that the field is placed again after each scroll or zoom.
// Clearing the list first ends the subscriptions of an earlier edit. When the first view is no
// storyboard scroll view, nothing is observed and the field stays where it was installed.
void SVMacStoryboardSlideView::followStoryboard(SVTemporaryTextField &field, SVMacStoryboardLabelTrack &track,
                                                double width)
{
    m_editObservers.clear();
    QGraphicsView *view = scene() && !scene()->views().isEmpty() ? scene()->views().front() : nullptr;
    auto *scrollView = dynamic_cast<SVMacStoryboardScrollView *>(view);
    if (!scrollView)
        return;
    const QPointer<SVMacStoryboardSlideView> self = this;
    const QPointer<SVTemporaryTextField> edited = &field;
    const QPointer<SVMacStoryboardLabelTrack> labels = &track;
    // A notification can arrive when the tile, the field or the track is gone, or after the edit
    // has ended; all four are checked before the field is moved.
    const auto place = [self, edited, labels, width] {
        if (self && edited && labels && !edited->hasEnded())
            self->updateFrame(*edited, *labels, width, 18.0);
    };
    m_editObservers.push_back(scrollView->didScroll.sink([place](const QRectF &) { place(); }));
    m_editObservers.push_back(scrollView->didZoom.sink([place](double) { place(); }));
}

// Edits the chapter's name if the slide has a chapter object, otherwise the slide's own name;
// setName() makes the same choice when the edit ends.
void SVMacStoryboardSlideView::startTopEdit()
{
    const auto slide = slideObject();
    SVMacStoryboardLabel *label = topLabel();
    SVMacStoryboardLabelTrack *track = topLabelTrack;
    if (!slide || !label || !track || topTextField() || bottomTextField())
        return;
    QString text;
    if (const auto &chapter = slide->chapterObject())
        text = chapter->name();
    else
        text = slide->name().value_or(QString());
    text = withoutTriangles(text, true);
    const QRectF labelFrame = label->frame();
    // The field gets the label's intrinsic width rather than its frame's width. followStoryboard()
    // receives the same value, so scrolling moves the field without resizing it.
    const double width = label->intrinsicContentSize().width();
    label->setVisible(false);
    const QPointer<SVMacStoryboardSlideView> self = this;
    const QPointer<SVMacStoryboardLabelTrack> labels = track;
    // The end handler owns the slide through its shared pointer, so the text goes to the slide the
    // edit began on, even if the tile shows another one by then. The tile itself is held weakly.
    m_topField =
        SVTemporaryTextField::install(track, QRectF(labelFrame.topLeft(), QSizeF(width, labelFrame.height())), text,
                                      Qt::AlignLeft, {}, [self, slide, labels](SVTemporaryTextField &field) {
                                          if (!self)
                                              return;
                                          self->m_editObservers.clear();
                                          self->setName(field.text(), slide);
                                          if (SVMacStoryboardLabel *shown = self->topLabel())
                                              shown->setVisible(true);
                                          self->updateOwnAlpha();
                                          // Overlaps are worked out in a later turn of the main
                                          // queue, after this handler has returned, and the track
                                          // is checked again because it may be gone by then.
                                          platform::DispatchQueue::main().async([labels] {
                                              if (labels)
                                                  labels->hideOverlappingLabels();
                                          });
                                      });
    styleField(*m_topField);
    followStoryboard(*m_topField, *track, width);
}

void SVMacStoryboardSlideView::startBottomEdit()
{
    const auto slide = slideObject();
    SVMacStoryboardLabel *label = bottomLabel();
    SVMacStoryboardLabelTrack *track = bottomLabelTrack;
    if (!slide || !label || !track || topTextField() || bottomTextField())
        return;
    const QRectF labelFrame = label->frame();
    label->setVisible(false);
    const QPointer<SVMacStoryboardSlideView> self = this;
    // The label has its own weak pointer, so it is shown again even if the tile went away during
    // the edit.
    const QPointer<SVMacStoryboardLabel> hidden = label;
    m_bottomField = SVTemporaryTextField::install(
        track, labelFrame, label->stringValue(), Qt::AlignRight,
        [](SVTemporaryTextField &field) {
            // A single letter of a way to continue commits at once.
            static const QStringList letters = {QStringLiteral("m"), QStringLiteral("c"), QStringLiteral("i"),
                                                QStringLiteral("n")};
            // These letters must match the ones parse() understands. A letter listed here alone
            // would end the edit without setting a type; one known to parse() alone would wait for
            // the user to finish.
            if (letters.contains(field.text().toLower()))
                field.endEditing();
        },
        [self, slide, hidden](SVTemporaryTextField &field) {
            if (self) {
                self->m_editObservers.clear();
                const auto document = self->document();
                self->parse(field.text(), slide, document ? document->undoManager() : nullptr);
                self->updateOwnAlpha();
            }
            if (hidden)
                hidden->setVisible(true);
        });
    styleField(*m_bottomField);
    followStoryboard(*m_bottomField, *track, bottomFieldWidth);
}

// Stores a typed name on the chapter if the slide has one, else on the slide. Refused and
// unchanged names return before performStep(), so they open no undo step.
void SVMacStoryboardSlideView::setName(const QString &text, const std::shared_ptr<SVSlideObject> &slide)
{
    const auto document = this->document();
    if (!document || !slide)
        return;
    if (!isAcceptableName(text)) {
        platform::logStoryboard().warning(
            QStringLiteral("%1.setName(_:slideObject:) refused a name of %2 characters that is not one line of "
                           "complete tokens")
                .arg(instanceIdentifier())
                .arg(text.size()));
        return;
    }
    platform::UndoManager *undo = document->undoManager();
    const auto chapter = slide->chapterObject();
    if (!chapter) {
        // An empty name is stored as no name. Comparing an unset name with an empty text gives
        // false, hence the second test, which keeps an untouched empty field from recording a
        // step.
        if (slide->name() == text || (text.isEmpty() && !slide->name()))
            return;
        SVStoryboardItemMenus::performStep(undo, platform::localized(QStringLiteral("Name"), slideOptionsTable), [&] {
            slide->setName(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
        });
        return;
    }
    // Triangles are removed without their blank here, since the user may have deleted it; trimming
    // then takes off what is left at the ends. "▶︎ Intro " becomes "Intro".
    const QString cleaned = trimmedOfBlanks(withoutTriangles(text, false));
    if (chapter->name() == cleaned)
        return;
    if (text.isEmpty()) {
        // Collapsing and detaching the chapter run inside one step, under one name.
        SVStoryboardItemMenus::performStep(undo, platform::localized(QStringLiteral("Remove Chapter"), storyboardTable),
                                           [&] {
                                               chapter->setExpanded(false);
                                               slide->setChapterObject(nullptr);
                                           });
        return;
    }
    SVStoryboardItemMenus::performStep(undo, platform::localized(QStringLiteral("Chapter Name"), storyboardTable),
                                       [&] { chapter->setName(cleaned); });
}

// Reads the bottom field: a single letter picks how the slide continues, a positive number of
// seconds sets its duration. "M" gives audioMarker, "c" and "i" both give userEvent, "2.5 s" gives
// 2.5 seconds. Other text, such as "0", "-3" or "abc", leaves the slide's values alone.
void SVMacStoryboardSlideView::parse(const QString &text, const std::shared_ptr<SVSlideObject> &slide,
                                     platform::UndoManager *undoManager)
{
    if (!slide)
        return;
    using ContinueType = SVSlideObject::ContinueType;
    const QString lower = text.toLower();
    std::optional<ContinueType> type;
    if (lower == QStringLiteral("m"))
        type = ContinueType::audioMarker;
    else if (lower == QStringLiteral("c") || lower == QStringLiteral("i"))
        type = ContinueType::userEvent;
    else if (lower == QStringLiteral("n"))
        type = ContinueType::networkEvent;
    const QString continueTypeName = platform::localized(QStringLiteral("Continue Type"), slideOptionsTable);
    if (type) {
        SVStoryboardItemMenus::performStep(undoManager, continueTypeName, [&] { slide->setContinueType(*type); });
    } else if (const auto seconds = secondsValue(text); seconds && *seconds > 0.0) {
        SVStoryboardItemMenus::performStep(undoManager,
                                           platform::localized(QStringLiteral("Duration"), slideOptionsTable), [&] {
                                               // A typed time also switches the slide to continue
                                               // by its duration, in the same step as the new
                                               // value.
                                               slide->setDuration(*seconds);
                                               slide->setContinueType(ContinueType::slideDuration);
                                           });
        // The default duration is static, shared by all slides, and is set after the step has
        // closed.
        SVSlideObject::setDefaultDuration(*seconds);
    }
    if (const auto controller = authoringSlideshowController(document()))
        controller->updateAuthoringState(*slide);
}

// Places the field in the track's coordinates. A missing width or height falls back to the tile's
// width less 4 or the track's height less 2.
void SVMacStoryboardSlideView::updateFrame(SVTemporaryTextField &field, SVMacStoryboardLabelTrack &track,
                                           std::optional<double> width, std::optional<double> height)
{
    const QRectF tile = mapRectToItem(&track, boundingRect());
    const double w = width.value_or(frame().width() - 4.0);
    const double h = height.value_or(track.frame().height() - 2.0);
    const double y = track.boundingRect().top() + 3.0;
    const bool left = field.alignment().testFlag(Qt::AlignLeft);
    // The alignment picks the edge the field hangs on, 2 units inside the tile. For a tile from
    // 100 to 220 and a width of 44, a left field starts at 102 and a right one at 220 - 2 - 44 =
    // 174.
    const double x = left ? tile.left() + 2.0 : tile.right() - 2.0 - w;
    field.setFrame(QRectF(x, y, w, h));
}
