/*
 * Builds the panel that lays out a whole document as four disclosure groups, and turns
 * property-list values into one line of text. The constructor makes the groups; their body makers
 * hold the document weakly and lock it again when they run, while the expansion state is shared
 * with the object editors nested inside. The slide list and the optional data sit in observing
 * views, so a change announced to them builds their content anew. The text side is a recursion:
 * describe, describeValue and describeArray call one another until plain values are reached.
 */
#include "SVMacDocumentEditView.h"

#include "SVClassEditors.h"
#include "SVEditorSupport.h"
#include "SVObjectEditView.h"

#include "controllers/SVSlideshowController.h"
#include "document/SVDocument.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/widgets/HVEditRows.h"
#include "platform/widgets/HVLabelGroup.h"
#include "platform/widgets/HVLabelView.h"

#include <QDateTime>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Declared ahead because describeArray calls it and it calls describeArray in turn.
QString describeValue(const platform::PlistValue &value);

// The elements in order, each through describeValue, so nested lists and dictionaries unfold in
// place: the integer 1 and the string a give [1, "a"], and an empty array gives [].
QString describeArray(const platform::PlistArray &array)
{
    QStringList items;
    for (const auto &item : array)
        items << describeValue(item);
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString quoted(const QString &text)
{
    QString escaped = text;
    // The backslashes are doubled before the quotes are escaped. The other way round, the
    // backslash just put before a quote would be doubled too, and a"b would come out as "a\\"b"
    // instead of "a\"b".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString describeValue(const platform::PlistValue &value)
{
    using Type = platform::PlistValue::Type;
    switch (value.type()) {
    case Type::null:
        return QStringLiteral("nil");
    case Type::boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::integer:
        return QString::number(value.toInteger());
    case Type::real:
        // Seventeen significant digits are enough to tell any two doubles apart, at the price of a
        // long text for some values: 0.1 shows as 0.10000000000000001.
        return QString::number(value.toReal(), 'g', 17);
    case Type::string:
        return quoted(value.toString());
    case Type::data:
        // Data shows its length and not its content, so five bytes read "5 bytes" and a large blob
        // cannot swell the line.
        return QStringLiteral("%1 bytes").arg(value.toData().size());
    case Type::date:
        // Converted to UTC first, so that one stored date reads the same whatever time zone the
        // machine is set to.
        return value.toDate().toUTC().toString(Qt::ISODate);
    case Type::array:
        return describeArray(value.toArray());
    case Type::dictionary:
        // A nested dictionary goes through the same function as the outermost one, so an empty one
        // reads [:] at any depth.
        return SVMacDocumentEditView::describe(value.toDictionary());
    case Type::uid:
        return QStringLiteral("uid");
    }
    // Reached when the type is none of the cases above; the switch has no default, and such a
    // value shows as an empty text.
    return QString();
}

constexpr int groupBottomMargin = 20;
// How many slide groups share one column: 70 slides make runs of 32, 32 and 6.
constexpr int slidesPerRun = 32;

// A top-level group of the panel. Its open state is kept under the fixed owner "document" and the
// given flag, where the groups of model objects use the object's uuid, so each flag must differ
// from the others passed here.
HVDisclosureGroup *documentGroup(const QString &title, SVEditorState &state, const QString &flag,
                                 HVDisclosureGroup::BodyMaker body, bool indented = true)
{
    auto *group = new HVDisclosureGroup(
        title, state.expandedBinding(QStringLiteral("document"), flag),
        [body](QVBoxLayout *layout) {
            // The gap below a group is part of its body and is added after the content, so it
            // comes and goes with the body.
            body(layout);
            layout->addSpacing(groupBottomMargin);
        },
        {}, indented);
    return group;
}

} // namespace

QString SVMacDocumentEditView::describe(const platform::PlistDictionary &optionalData)
{
    // Handled apart because the general path would join no entries into [], which is how an empty
    // array reads.
    if (optionalData.isEmpty())
        return QStringLiteral("[:]");
    QStringList entries;
    for (const auto &[key, value] : optionalData)
        entries << quoted(key) + QStringLiteral(": ") + describeValue(value);
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The body makers below can run long after this constructor, so they capture what they need by
// value: the weak document, the shared state, and for the slide list the panel itself.
SVMacDocumentEditView::SVMacDocumentEditView(const std::shared_ptr<SVDocument> &document, QWidget *parent)
    : QScrollArea(parent), m_document(document), m_state(std::make_shared<SVEditorState>())
{
    setObjectName(QStringLiteral("SVMacDocumentEditView"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A bar that is there from the start keeps the rows from changing width when an opened group
    // makes the content taller than the view.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    // A translucent dark gray over the stage (opaque where no compositor blends windows), with light text.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.26f, 0.26f, 0.26f, 0.85f));
    palette.setColor(QPalette::Base, QColor::fromRgbF(0.18f, 0.18f, 0.18f));
    palette.setColor(QPalette::Button, QColor::fromRgbF(0.3f, 0.3f, 0.3f));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    setPalette(palette);
    // The window colour of the palette is painted by this widget only when it fills its own
    // background.
    setAutoFillBackground(true);

    auto *group = new HVLabelGroup(QUuid::createUuid().toString(QUuid::WithoutBraces), 260, 60);
    group->setObjectName(QStringLiteral("HVLabelGroup"));
    group->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(group);
    layout->setSpacing(12);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeading);

    // Weak, so that neither a body maker nor a field's binding keeps the document alive once its
    // host lets go of it.
    const std::weak_ptr<SVDocument> weak = document;
    const std::shared_ptr<SVEditorState> state = m_state;
    layout->addWidget(documentGroup(
        QStringLiteral("settings"), *state, QStringLiteral("isSettingsExpanded"), [weak, state](QVBoxLayout *body) {
            const auto live = weak.lock();
            if (live && live->settings())
                body->addWidget(new SVObjectEditView(live->settings(), sveditors::settings(), state));
        }));
    layout->addWidget(documentGroup(QStringLiteral("slideObjects"), *state, QStringLiteral("isSlideObjectsExpanded"),
                                    [this, weak, state](QVBoxLayout *body) {
                                        const auto live = weak.lock();
                                        if (!live)
                                            return;
                                        // The member is set whenever this body is built, and as a
                                        // guarded pointer it turns null when the view is deleted.
                                        // Until the body has been built slideList() answers null.
                                        m_slideList = new SVObservingView({live}, [weak, state](QVBoxLayout *list) {
                                            const auto current = weak.lock();
                                            if (!current)
                                                return;
                                            // In runs of a few dozen: a layout pass after a change inside one slide's
                                            // group then walks its run and the runs, not every slide of a long show.
                                            QWidget *run = nullptr;
                                            int inRun = 0;
                                            for (const auto &slide : current->slideObjects()) {
                                                if (!slide)
                                                    continue;
                                                // Starts a column for the first slide and again once
                                                // the current one holds 32. Null slides are passed
                                                // over before this test and do not count towards a
                                                // run.
                                                if (!run || inRun == slidesPerRun) {
                                                    run = sveditor::column();
                                                    list->addWidget(run);
                                                    inRun = 0;
                                                }
                                                sveditor::columnLayout(run)->addWidget(sveditors::objectGroup(
                                                    sveditors::slideTitle(*slide), slide, sveditors::slide(), state));
                                                ++inRun;
                                            }
                                        });
                                        // The view watches the controller's "slideObjects" key
                                        // beside the document it was given.
                                        m_slideList->observeKey(live->slideshowController(),
                                                                QStringLiteral("slideObjects"));
                                        body->addWidget(m_slideList);
                                    }));
    layout->addWidget(documentGroup(QStringLiteral("optionalData"), *state, QStringLiteral("isOptionalDataExpanded"),
                                    [weak](QVBoxLayout *body) {
                                        const auto live = weak.lock();
                                        if (!live)
                                            return;
                                        body->addWidget(new SVObservingView({live}, [weak](QVBoxLayout *text) {
                                            if (const auto current = weak.lock())
                                                text->addWidget(sveditor::plainText(describe(current->optionalData())));
                                        }));
                                    }));
    // The version fields are plain stores of the document: no undo, no notice.
    layout->addWidget(documentGroup(
        QStringLiteral("version"), *state, QStringLiteral("isVersionInfoExpanded"),
        [weak](QVBoxLayout *body) {
            // Makes one row from a getter and a setter of the document, given as member pointers.
            // The field works in doubles: whole numbers up to 2^53 pass exactly, and a fraction is
            // cut towards zero on the way back, so 3.9 is stored as 3.
            const auto integer = [weak](const QString &label, qint64 (SVDocument::*get)() const,
                                        void (SVDocument::*set)(qint64)) {
                auto *field = new HVNumberField(platform::Binding<double>(
                                                    [weak, get] {
                                                        const auto live = weak.lock();
                                                        return live ? double(((*live).*get)()) : 0.0;
                                                    },
                                                    [weak, set](const double &value) {
                                                        // With the document gone the typed value is dropped;
                                                        // the getter above then answers 0.
                                                        if (const auto live = weak.lock())
                                                            ((*live).*set)(qint64(value));
                                                    }),
                                                HVNumberStyle::integer);
                field->setObjectName(label);
                return hvEditRow(label, field);
            };
            // The same for texts: an empty text is shown once the document is gone, and writes go
            // nowhere.
            const auto text = [weak](const QString &label, const QString &(SVDocument::*get)() const,
                                     void (SVDocument::*set)(const QString &)) {
                auto *field = new HVTextField(platform::Binding<QString>(
                    [weak, get] {
                        const auto live = weak.lock();
                        return live ? ((*live).*get)() : QString();
                    },
                    [weak, set](const QString &value) {
                        if (const auto live = weak.lock())
                            ((*live).*set)(value);
                    }));
                field->setObjectName(label);
                return hvEditRow(label, field);
            };
            body->addWidget(integer(QStringLiteral("applicationVersion"), &SVDocument::applicationVersion,
                                    &SVDocument::setApplicationVersion));
            body->addWidget(integer(QStringLiteral("frameworkVersion"), &SVDocument::frameworkVersion,
                                    &SVDocument::setFrameworkVersion));
            body->addWidget(integer(QStringLiteral("fileFormatVersion"), &SVDocument::fileFormatVersion,
                                    &SVDocument::setFileFormatVersion));
            body->addWidget(
                text(QStringLiteral("languageCode"), &SVDocument::languageCode, &SVDocument::setLanguageCode));
            body->addWidget(text(QStringLiteral("applicationIdentifier"), &SVDocument::applicationIdentifier,
                                 &SVDocument::setApplicationIdentifier));
        },
        false));
    // Takes up the spare height, so that closed groups stay together at the top of a tall panel.
    layout->addStretch(1);
    // Last, because a scroll area wants the widget's layout in place when it takes the widget
    // over; from here on it owns the group.
    setWidget(group);
}

SVMacDocumentEditView::~SVMacDocumentEditView() = default;
