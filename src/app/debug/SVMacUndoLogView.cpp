/*
 * Shows the undo manager's log as a self-painted list next to a column of buttons that act on the
 * manager. The list flattens the log into rows that hold indexes into it rather than copies, so a
 * row is resolved against the log whenever it is painted or clicked. Log changes arrive through
 * logChanged(): the list patches or rebuilds its rows, and the panel refreshes the grouping level
 * separately. Rows stay sorted by log entry, which the range search and the insertions depend on.
 * Saving and loading go through replaceable file choosers, and failures end up in a label under
 * the buttons.
 */
#include "SVMacUndoLogView.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVOpenPanel.h"
#include "platform/widgets/HVSavePanel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>

namespace {

using Kind = SVUndoManager::Kind;

QString localizedKey(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("Localizable"), QString());
}

constexpr double dimmedOpacity = 0.33;
constexpr int rowPadding = 4;
constexpr int triangleSize = 9;
constexpr int triangleSpacing = 5;
constexpr int buttonWidth = 90;

// Scales the alpha the colour already has instead of replacing it: 0.5 dimmed by 0.33 becomes
// 0.165.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// Both the row height and the painting take the font from here, so that the measured height fits
// the drawn text.
QFont stackLineFont(QFont font)
{
    font.setPointSizeF(11);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

// The list ----------------------------------------------------------------------------------------------

SVMacUndoLogList::SVMacUndoLogList(SVUndoManager &manager, QWidget *parent)
    : QAbstractScrollArea(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("SVMacUndoLogList"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Left unfilled so that the translucent background painted by the panel shows through the
    // list.
    viewport()->setAutoFillBackground(false);
    // The subscription only brings later changes; the entries already in the log are picked up by
    // the rebuild() that follows.
    m_subscription = manager.logChanged().sink([this](const SVUndoManager::LogChange &change) { changed(change); });
    rebuild();
}

QSize SVMacUndoLogList::sizeHint() const
{
    return {520, 400};
}

// One height for all rows, taken from the taller of the two fonts. Painting and clicking rely on
// this to turn pixels into row numbers with a plain division; the padding keeps the divisor above
// zero.
int SVMacUndoLogList::rowHeight() const
{
    return std::max(fontMetrics().height(), QFontMetrics(stackLineFont(font())).height()) + rowPadding;
}

// Resolves a row to its step: a groupStep of -1 means the log entry itself, anything else an
// element of that entry's group. The result refers into the manager's log, so it must not be kept
// across a change of the log, and the row's indexes have to be current.
const SVUndoManager::Step &SVMacUndoLogList::stepOf(const Row &row) const
{
    const SVUndoManager::Step &entry = m_manager.log()[row.entry];
    return row.groupStep < 0 ? entry : entry.group->steps[static_cast<std::size_t>(row.groupStep)];
}

// Appends the rows for one step, including what is unfolded below it. An expanded group entry with
// two plain steps gives a group row at depth 0 and two step rows with groupStep 0 and 1 at depth
// 1; a stack line of such a step would sit at depth 2. The recursion goes one level down at most,
// because the group branch needs a negative groupStep.
void SVMacUndoLogList::appendStepRows(std::vector<Row> &rows, std::size_t entry, int groupStep, int depth) const
{
    const SVUndoManager::Step &entryStep = m_manager.log()[entry];
    const SVUndoManager::Step &step =
        groupStep < 0 ? entryStep : entryStep.group->steps[static_cast<std::size_t>(groupStep)];
    // Elements of a group are always step rows, also when they carry a group of their own.
    if (step.group && groupStep < 0) {
        rows.push_back(Row{RowKind::group, entry, -1, -1, depth});
        // Expansion is remembered by step id, not by row number, so it survives rows moving or
        // being rebuilt.
        if (m_expanded.contains(step.id))
            for (std::size_t i = 0; i < step.group->steps.size(); ++i)
                appendStepRows(rows, entry, static_cast<int>(i), depth + 1);
        // A top-level step with a group stops here, so a stack trace of its own gets no rows.
        return;
    }
    if (step.hasStackTrace()) {
        rows.push_back(Row{RowKind::step, entry, groupStep, -1, depth});
        if (m_expanded.contains(step.id))
            for (int line = 0; line < step.stackTrace().size(); ++line)
                rows.push_back(Row{RowKind::stackLine, entry, groupStep, line, depth + 1});
        return;
    }
    // Without a stack trace there is nothing to unfold. The marker line is chosen only here, so a
    // marker that carries a stack trace is shown as an ordinary step row.
    rows.push_back(Row{step.kind == Kind::marker ? RowKind::marker : RowKind::step, entry, groupStep, -1, depth});
}

void SVMacUndoLogList::appendRows(std::vector<Row> &rows, std::size_t entry) const
{
    appendStepRows(rows, entry, -1, 0);
}

// Rebuilds the rows from the whole log. The expansion flags are kept for steps that still exist,
// so open groups and traces stay open.
void SVMacUndoLogList::rebuild()
{
    m_rows.clear();
    // Collects the ids of the entries and of their direct group elements, which are the only steps
    // that can have rows.
    QSet<int> present;
    for (std::size_t entry = 0; entry < m_manager.log().size(); ++entry) {
        const SVUndoManager::Step &step = m_manager.log()[entry];
        present.insert(step.id);
        if (step.group)
            for (const SVUndoManager::Step &inner : step.group->steps)
                present.insert(inner.id);
        appendRows(m_rows, entry);
    }
    // A flag goes with its step.
    m_expanded.intersect(present);
    updateScrollRange();
    viewport()->update();
}

// Finds the half-open range of rows that belong to one entry by binary search, which needs the
// rows sorted by entry. With rows for the entries 0, 0, 0, 1, 2, entry 0 gives {0, 3} and entry 1
// gives {3, 4}. An entry without rows gives an empty range at the place where they would go.
std::pair<std::size_t, std::size_t> SVMacUndoLogList::rangeOf(std::size_t entry) const
{
    const auto first = std::lower_bound(m_rows.begin(), m_rows.end(), entry,
                                        [](const Row &row, std::size_t value) { return row.entry < value; });
    const auto last = std::upper_bound(first, m_rows.end(), entry,
                                       [](std::size_t value, const Row &row) { return value < row.entry; });
    return {static_cast<std::size_t>(first - m_rows.begin()), static_cast<std::size_t>(last - m_rows.begin())};
}

void SVMacUndoLogList::changed(const SVUndoManager::LogChange &change)
{
    using What = SVUndoManager::LogChange::What;
    QScrollBar *bar = verticalScrollBar();
    // Must be read before the rows change: updateScrollRange() raises the maximum, after which a
    // list that stood at its end would no longer appear to. A list that fits its viewport has
    // value and maximum 0 and counts as following.
    const bool following = bar->value() >= bar->maximum();
    switch (change.what) {
    case What::appended:
        // Appending is right only if the new entry is the last one in the log and has no rows yet.
        // Otherwise the rows and the log are out of step, for example because an earlier rebuild
        // already took the entry in, and appending would duplicate rows or break their order.
        if (change.index + 1 != m_manager.log().size() || (!m_rows.empty() && m_rows.back().entry >= change.index)) {
            rebuild();
            break;
        }
        appendRows(m_rows, change.index);
        break;
    case What::appendedToGroup: {
        const SVUndoManager::Step &entry = m_manager.log()[change.index];
        // A collapsed group shows no elements, so no rows are added; its own row is still
        // repainted below.
        if (!entry.group || !m_expanded.contains(entry.id))
            break;
        std::vector<Row> added;
        // Takes the new step to be the last of its group. Its rows therefore belong at the end of
        // the entry's range, at depth 1, and the rows of later entries move down with their entry
        // indexes unchanged.
        appendStepRows(added, change.index, static_cast<int>(entry.group->steps.size()) - 1, 1);
        const std::size_t end = rangeOf(change.index).second;
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(end), added.begin(), added.end());
        break;
    }
    // Name and kind of a group are read from the log while painting, so a repaint is enough.
    case What::groupChanged:
        break;
    case What::reset:
        rebuild();
        // rebuild() has already updated the scroll range and asked for a repaint; returning here
        // also leaves out the jump to the end.
        return;
    }
    updateScrollRange();
    if (following)
        bar->setValue(bar->maximum());
    viewport()->update();
}

void SVMacUndoLogList::toggleRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // A copy, because the rows it comes from are erased further down while its entry is still
    // needed.
    const Row shown = m_rows[static_cast<std::size_t>(row)];
    if (shown.kind == RowKind::stackLine || shown.kind == RowKind::marker)
        return;
    const SVUndoManager::Step &step = stepOf(shown);
    // Only rows with something beneath them can be toggled. A group nested in a group does not
    // count, as no rows are ever made for its elements.
    if (!step.hasStackTrace() && !(step.group && shown.groupStep < 0))
        return;
    // remove() reports whether the id was there, so one test both closes an open step and finds a
    // closed one to open.
    if (!m_expanded.remove(step.id))
        m_expanded.insert(step.id);
    // Replaces all rows of the entry instead of working out which ones to add or remove. Flags of
    // inner steps are untouched, so a trace that was open inside a group is open again when the
    // group is reopened.
    const auto [first, last] = rangeOf(shown.entry);
    std::vector<Row> rows;
    appendRows(rows, shown.entry);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(first),
                 m_rows.begin() + static_cast<std::ptrdiff_t>(last));
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(first), rows.begin(), rows.end());
    updateScrollRange();
    viewport()->update();
}

QColor SVMacUndoLogList::stepColor(Kind kind) const
{
    const QColor primary = palette().color(QPalette::WindowText);
    switch (kind) {
    case Kind::error:
        return QColor(Qt::red);
    case Kind::warning:
        return QColor(Qt::yellow);
    case Kind::hidden:
        return withOpacity(primary, dimmedOpacity);
    default:
        return primary;
    }
}

QString SVMacUndoLogList::demangled(const QString &piece)
{
    // Only linker names are demangled: plain words such as "f" or "i" would read as type names.
    if (!piece.startsWith(QLatin1String("_Z")))
        return piece;
    int status = 0;
    // The demangler allocates the text with malloc, hence the free() below, which also accepts the
    // null returned on failure. With a failing status the name is shown as it came.
    char *text = abi::__cxa_demangle(piece.toLatin1().constData(), nullptr, nullptr, &status);
    const QString result = status == 0 && text ? QString::fromLatin1(text) : piece;
    std::free(text);
    return result;
}

// Splits a stack line at its spaces and leaves out the third word. "3 App 0x10 _ZN3FooC1Ev + 20"
// becomes "3", "App", "Foo::Foo()", "+" and "20". Short lines are padded to two pieces, so the
// first two columns always exist, even for an empty line.
QStringList SVMacUndoLogList::stackLinePieces(const QString &line)
{
    QStringList split = line.split(u' ', Qt::SkipEmptyParts);
    while (split.size() < 2)
        split << QString();
    QStringList pieces{demangled(split[0]), demangled(split[1])};
    for (qsizetype i = 3; i < split.size(); ++i)
        pieces << demangled(split[i]);
    return pieces;
}

// Gathers everything painting needs for one row, read afresh from the log and the palette. A row
// number outside the list gives a default ShownRow instead of an invalid access.
SVMacUndoLogList::ShownRow SVMacUndoLogList::shownRow(int row) const
{
    ShownRow shown;
    if (row < 0 || row >= rowCount())
        return shown;
    const Row &r = m_rows[static_cast<std::size_t>(row)];
    const SVUndoManager::Step &step = stepOf(r);
    const QColor primary = palette().color(QPalette::WindowText);
    shown.kind = r.kind;
    shown.depth = r.depth;
    shown.stepID = step.id;
    switch (r.kind) {
    case RowKind::group: {
        // Safe to dereference only because group rows are made solely for entries that have a
        // group.
        const SVUndoManager::Group &group = *step.group;
        shown.text = group.name.value_or(QStringLiteral("Group"));
        shown.color = group.kind == Kind::warning ? QColor(Qt::yellow)
                      : group.kind == Kind::error ? QColor(Qt::red)
                                                  : primary;
        shown.expandable = true;
        shown.expanded = m_expanded.contains(step.id);
        break;
    }
    case RowKind::step:
        shown.text = step.message;
        shown.color = stepColor(step.kind);
        shown.expandable = step.hasStackTrace();
        shown.expanded = shown.expandable && m_expanded.contains(step.id);
        break;
    case RowKind::marker:
        shown.color = withOpacity(primary, dimmedOpacity);
        break;
    case RowKind::stackLine: {
        const QString &line = step.stackTrace()[r.line];
        shown.text = line;
        shown.color = primary;
        // Caches the pieces by the full text of the line, so that repaints don't split and
        // demangle it again. They are joined with the control character 0x1f rather than a space,
        // since demangled names can contain spaces themselves.
        auto cached = m_demangled.find(line);
        if (cached == m_demangled.end())
            cached = m_demangled.insert(line, stackLinePieces(line).join(QChar(0x1f)));
        shown.pieces = cached->split(QChar(0x1f));
        break;
    }
    }
    return shown;
}

// The scroll bar counts pixels, with one row as its single step. 100 rows of 20 pixels in a
// viewport of 400 give a range of 0 to 1600; a list that fits gives 0 to 0. Needed after each
// change of the row count or the viewport size, and setRange() pulls a value beyond the new end
// back into range.
void SVMacUndoLogList::updateScrollRange()
{
    const int height = rowHeight();
    const int total = rowCount() * height;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(height);
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
}

void SVMacUndoLogList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void SVMacUndoLogList::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int height = rowHeight();
    const int top = verticalScrollBar()->value();
    // Only rows that touch the viewport are painted. Scrolled to 50 with rows of 20 pixels,
    // painting starts at row 2, drawn at y = -10 and partly cut off.
    const int first = top / height;
    // For an empty list this is -1, so the loop doesn't run.
    const int last = std::min(rowCount() - 1, (top + viewport()->height()) / height);
    const QFont lineFont = stackLineFont(font());
    const int width = viewport()->width();
    for (int row = first; row <= last; ++row) {
        const ShownRow shown = shownRow(row);
        const QRect rect(rowPadding + shown.depth * indentation, row * height - top, width, height);
        painter.setPen(shown.color);
        int x = rect.left();
        if (shown.kind == RowKind::marker) {
            painter.fillRect(QRect(x, rect.center().y(), width - x - rowPadding, 1), shown.color);
            continue;
        }
        if (shown.expandable) {
            // The triangle is built around this centre: pointing down when expanded, right when
            // collapsed.
            const QPointF c(x + triangleSize / 2.0, rect.center().y() + 0.5);
            const double h = triangleSize / 2.0;
            QPainterPath triangle;
            if (shown.expanded) {
                triangle.moveTo(c.x() - h, c.y() - h / 2);
                triangle.lineTo(c.x() + h, c.y() - h / 2);
                triangle.lineTo(c.x(), c.y() + h / 2);
            } else {
                triangle.moveTo(c.x() - h / 2, c.y() - h);
                triangle.lineTo(c.x() + h / 2, c.y());
                triangle.lineTo(c.x() - h / 2, c.y() + h);
            }
            triangle.closeSubpath();
            painter.fillPath(triangle, shown.color);
            // Only expandable rows give up this space; the text of the others starts at the row's
            // left edge.
            x += triangleSize + triangleSpacing;
        }
        if (shown.kind != RowKind::stackLine) {
            painter.setFont(font());
            painter.drawText(QRect(x, rect.top(), width - x, height), Qt::AlignLeft | Qt::AlignVCenter, shown.text);
            continue;
        }
        painter.setFont(lineFont);
        const QFontMetrics metrics(lineFont);
        const QColor dim = withOpacity(shown.color, dimmedOpacity);
        for (int i = 0; i < shown.pieces.size(); ++i) {
            const QString &piece = shown.pieces[i];
            // The frame number and the image have fixed widths so that they line up from line to
            // line. Only the image is elided to fit; the later pieces are as wide as their text
            // and follow one another.
            const int pieceWidth = i == 0 ? frameNumberWidth : i == 1 ? imageWidth : metrics.horizontalAdvance(piece);
            painter.setPen(i < 2 ? dim : shown.color);
            painter.drawText(QRect(x, rect.top(), pieceWidth, height), Qt::AlignLeft | Qt::AlignVCenter,
                             i == 1 ? metrics.elidedText(piece, Qt::ElideRight, pieceWidth) : piece);
            x += pieceWidth + pieceSpacing;
        }
    }
}

void SVMacUndoLogList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // With rows of 20 pixels and the list scrolled to 50, a click at y = 35 hits 85 / 20, which is
    // row 4. The whole row reacts, not just the triangle, and a click below the last row is turned
    // away by toggleRow().
    toggleRow((static_cast<int>(event->position().y()) + verticalScrollBar()->value()) / rowHeight());
}

// The panel ---------------------------------------------------------------------------------------------

const QString SVMacUndoLogView::defaultFileName = QStringLiteral("Slidovia.undolog");

SVMacUndoLogView::SVMacUndoLogView(SVUndoManager &manager, QWidget *parent) : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("SVMacUndoLogView"));
    // The dark scheme for everything inside.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(48, 48, 48));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Button, QColor(72, 72, 72));
    dark.setColor(QPalette::Base, QColor(40, 40, 40));
    setPalette(dark);
    auto *layout = new QHBoxLayout(this);
    m_list = new SVMacUndoLogList(manager, this);
    layout->addWidget(m_list, 1);
    layout->addWidget(debugButtons(), 0, Qt::AlignTop);

    // The default choosers give no value when the dialog is cancelled. Their callbacks write into
    // a local by reference, so they rely on presentModal() having called back by the time it
    // returns.
    m_chooseSave = [](QWidget *parent) {
        std::optional<QString> chosen;
        platform::HVSavePanel::Options options;
        options.defaultFilename = defaultFileName;
        options.allowedExtensions = {QStringLiteral("undolog")};
        platform::HVSavePanel::presentModal(parent, options, [&](const std::optional<QUrl> &url) {
            if (url)
                chosen = url->toLocalFile();
        });
        return chosen;
    };
    m_chooseLoad = [](QWidget *parent) {
        std::optional<QString> chosen;
        platform::HVOpenPanel::Options options;
        options.allowedNameFilters = {QStringLiteral("*.undolog")};
        platform::HVOpenPanel::presentModal(parent, options, [&](const QList<QUrl> &urls) {
            if (!urls.isEmpty())
                chosen = urls.front().toLocalFile();
        });
        return chosen;
    };

    // Serves only the level display and the End Group button; the list has a subscription of its
    // own.
    m_subscription = manager.logChanged().sink([this](const SVUndoManager::LogChange &) { updateState(); });
    // A group opened or closed (by a gesture, a command or the buttons) changes the grouping level.
    const auto *sender = static_cast<const platform::UndoManager *>(&manager);
    // Limited to this manager as the sender, so groups of other undo managers don't trigger an
    // update.
    for (const char *name :
         {platform::UndoManager::didOpenUndoGroupNotification, platform::UndoManager::didCloseUndoGroupNotification})
        m_groupObservers.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(name), sender, [this](const platform::Notification &) { updateState(); }));
    // Sets the first level and colour. It needs the labels and the End Group button, so
    // debugButtons() has to have run.
    updateState();
}

// Builds the right-hand column and fills m_buttons, m_level, m_levelCaption and m_message, which
// updateState() and withChosenFile() use without checking for null.
QWidget *SVMacUndoLogView::debugButtons()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The untranslated key serves three purposes: it is looked up for the title, ends the object
    // name and indexes m_buttons. Lookups such as button("Save") therefore work in any language,
    // but renaming a key affects all three.
    const auto add = [&](const char *key, std::function<void()> action) {
        auto *button = new QPushButton(localizedKey(key), column);
        button->setObjectName(QStringLiteral("SVMacUndoLogView.") + QString::fromUtf8(key));
        button->setFixedWidth(buttonWidth);
        // Stroked: an outline, no fill. Set on the button alone, so that the panel's dark palette stays.
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: transparent; border: 1px solid rgba(255, 255, 255, 128);"
            " border-radius: 5px; padding: 3px 6px; }"
            "QPushButton:pressed { background: rgba(255, 255, 255, 40); }"
            "QPushButton:disabled { color: rgba(255, 255, 255, 84); border-color: rgba(255, 255, 255, 51); }"));
        connect(button, &QPushButton::clicked, this, std::move(action));
        layout->addWidget(button, 0, Qt::AlignHCenter);
        m_buttons.insert(QString::fromUtf8(key), button);
    };
    add("Add Marker", [this] { m_manager.addMarker(); });
    add("Clear", [this] { m_manager.clearLog(); });
    add("Save", [this] { saveLog(); });
    add("Load", [this] { loadLog(); });
    layout->addSpacing(4);
    add("Reset", [this] { m_manager.reset(); });
    add("Begin Group", [this] { m_manager.openGroupByHand(); });
    add("End Group", [this] { m_manager.closeGroupByHand(); });

    auto *levelBox = new QWidget(column);
    auto *levelLayout = new QVBoxLayout(levelBox);
    levelLayout->setSpacing(0);
    m_levelCaption = new QLabel(localizedKey("Grouping Level"), levelBox);
    QFont captionFont = m_levelCaption->font();
    captionFont.setPointSizeF(11);
    m_levelCaption->setFont(captionFont);
    m_level = new QLabel(levelBox);
    m_level->setObjectName(QStringLiteral("SVMacUndoLogView.groupingLevel"));
    QFont levelFont = m_level->font();
    levelFont.setPointSizeF(90);
    levelFont.setBold(true);
    m_level->setFont(levelFont);
    for (QLabel *label : {m_levelCaption, m_level}) {
        label->setAlignment(Qt::AlignHCenter);
        levelLayout->addWidget(label, 0, Qt::AlignHCenter);
    }
    layout->addWidget(levelBox, 0, Qt::AlignHCenter);

    m_message = new QLabel(column);
    m_message->setObjectName(QStringLiteral("SVMacUndoLogView.message"));
    m_message->setWordWrap(true);
    m_message->setFixedWidth(buttonWidth * 2);
    m_message->setStyleSheet(QStringLiteral("color: rgb(255, 90, 80);"));
    m_message->hide();
    layout->addWidget(m_message, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return column;
}

QPushButton *SVMacUndoLogView::button(const QString &key) const
{
    return m_buttons.value(key);
}

// Tests isHidden() rather than isVisible(), so a message that was set is reported even while the
// panel itself isn't on screen.
QString SVMacUndoLogView::message() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

// Brings the level, its colour and the End Group button in line with the manager. It can be called
// as often as needed, since unchanged text and colours are not set again.
void SVMacUndoLogView::updateState()
{
    const int level = m_manager.groupingLevel();
    // Open during a gesture is normal; left open after it, the group is a fault worth seeing.
    const QColor color = level != 0 && QGuiApplication::mouseButtons() == Qt::NoButton
                             ? QColor(Qt::red)
                             : withOpacity(palette().color(QPalette::WindowText), dimmedOpacity);
    // Every registration comes by here: only what changed is set.
    const QString text = QString::asprintf("%lld", static_cast<long long>(level));
    if (m_level->text() != text)
        m_level->setText(text);
    // Compared with the last colour applied, which spares both labels a new palette on each log
    // change.
    if (color != m_levelColor) {
        m_levelColor = color;
        for (QLabel *label : {m_level, m_levelCaption}) {
            QPalette colored = label->palette();
            colored.setColor(QPalette::WindowText, color);
            label->setPalette(colored);
        }
    }
    // Looked up by its untranslated key. At level 0 there is no group to close, so the button is
    // disabled.
    m_buttons.value(QStringLiteral("End Group"))->setEnabled(level > 0);
}

// Replaces both dialogs at once. An empty chooser is allowed and acts like a cancelled dialog.
void SVMacUndoLogView::setFileChoosers(FileChooser save, FileChooser load)
{
    m_chooseSave = std::move(save);
    m_chooseLoad = std::move(load);
}

// The common path of saving and loading: ask for a file, run the action, and show or clear the
// message. Errors are expected as exceptions derived from std::exception; anything else passes
// through to the caller.
void SVMacUndoLogView::withChosenFile(const FileChooser &choose, const char *failure,
                                      const std::function<void(const QString &)> &action)
{
    // An empty std::function would throw when called, so it is tested first. The top-level window
    // is passed as the parent for the dialog.
    const std::optional<QString> path = choose ? choose(window()) : std::nullopt;
    // Cancelling leaves the message of an earlier failure in place.
    if (!path)
        return;
    try {
        action(*path);
        // Reached only if the action didn't throw, so a success takes away the message of an
        // earlier failure.
        m_message->hide();
        m_message->clear();
    } catch (const std::exception &error) {
        // The manager left its log as it was; the panel says why.
        m_message->setText(localizedKey(failure) + u'\n' + QString::fromUtf8(error.what()));
        m_message->show();
    }
}

void SVMacUndoLogView::saveLog()
{
    withChosenFile(m_chooseSave, "The undo log could not be saved.",
                   [this](const QString &path) { m_manager.saveLog(path); });
}

void SVMacUndoLogView::loadLog()
{
    withChosenFile(m_chooseLoad, "The undo log could not be loaded.",
                   [this](const QString &path) { m_manager.loadLog(path); });
}

void SVMacUndoLogView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Three quarters opaque, so what lies behind the panel can still shine through.
    painter.fillRect(rect(), QColor::fromRgbF(0.25f, 0.25f, 0.25f, 0.75f));
}
