#include "SVEditorSupport.h"

#include "document/SVDocument.h"

#include "platform/foundation/KeyValueError.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/widgets/HVLabelView.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString stateKey(const QString &owner, const QString &name)
{
    return owner + QLatin1Char('/') + name;
}

// A text drawn in its surroundings' text colour at a fraction of its opacity. The colour is faded rather than
// the widget painted through an opacity effect: such an effect makes every paint of the label lay out the
// whole window first, which in a panel of a thousand slides costs more than the rest of an edit.
class FadedLabel : public QLabel {
public:
    FadedLabel(const QString &text, double opacity) : QLabel(text), m_opacity(opacity) { fade(); }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
            fade();
    }

private:
    void fade()
    {
        if (m_fading)
            return;
        m_fading = true;
        const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
        // Only the text colour is set here: every other role goes on following the surroundings.
        QPalette faded;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QColor color = inherited.color(group, QPalette::WindowText);
            color.setAlphaF(color.alphaF() * float(m_opacity));
            faded.setColor(group, QPalette::WindowText, color);
        }
        setPalette(faded);
        m_fading = false;
    }

    double m_opacity;
    bool m_fading = false;
};

} // namespace

// ---- SVEditorState ----

bool SVEditorState::isExpanded(const QString &owner, const QString &flag) const
{
    return m_expanded.value(stateKey(owner, flag), false);
}

void SVEditorState::setExpanded(const QString &owner, const QString &flag, bool expanded)
{
    m_expanded.insert(stateKey(owner, flag), expanded);
}

platform::Binding<bool> SVEditorState::expandedBinding(const QString &owner, const QString &flag)
{
    return platform::Binding<bool>([this, owner, flag] { return isExpanded(owner, flag); },
                                   [this, owner, flag](const bool &expanded) { setExpanded(owner, flag, expanded); });
}

bool SVEditorState::isHeldOpen(const QString &owner, const QString &key) const
{
    return m_heldOpen.contains(stateKey(owner, key));
}

void SVEditorState::setHeldOpen(const QString &owner, const QString &key, bool held)
{
    if (held)
        m_heldOpen.insert(stateKey(owner, key));
    else
        m_heldOpen.remove(stateKey(owner, key));
}

// ---- Reading and writing ----

namespace sveditor {

QVariant read(const SVModelObject &object, const QString &key)
{
    try {
        return object.value(key);
    } catch (const platform::KeyValueError &) {
        return {};
    }
}

void asOneStep(const SVModelObject &object, const QString &name, const std::function<void()> &change)
{
    const std::shared_ptr<SVDocument> document = object.document();
    platform::UndoGroupGuard step(document ? document->undoManager() : nullptr, name,
                                  platform::UndoGroupGuard::Placement::ownStep);
    change();
}

bool write(SVModelObject &object, const QString &key, const QVariant &value)
{
    bool written = true;
    asOneStep(object, key, [&] {
        try {
            object.setValue(value, key);
        } catch (const platform::KeyValueError &) {
            written = false;
        }
    });
    return written;
}

namespace {

// A binding to the object's value at the key: `read` turns the stored value into the field's, `stored` the
// field's into what the property's setter takes. Reads none and writes nothing once the object is gone.
template <class T, class Read, class Stored>
platform::Binding<T> keyBinding(const std::shared_ptr<SVModelObject> &object, const QString &key, Read read,
                                Stored stored)
{
    const std::weak_ptr<SVModelObject> weak = object;
    return platform::Binding<T>(
        [weak, key, read] {
            const auto live = weak.lock();
            return live ? read(sveditor::read(*live, key)) : T();
        },
        [weak, key, stored](const T &value) {
            if (const auto live = weak.lock())
                write(*live, key, stored(value));
        });
}

} // namespace

platform::Binding<double> numberBinding(const std::shared_ptr<SVModelObject> &object, const QString &key)
{
    // Whole-number properties take the number as a whole number, so that the table's converter accepts it.
    const platform::PropertyTable::Property *property = object->propertyTable().find(key);
    const bool whole = property && property->traits().valueType == platform::PropertyValueType::integer;
    return keyBinding<double>(
        object, key, [](const QVariant &value) { return value.toDouble(); },
        [whole](double value) { return whole ? QVariant(qint64(value)) : QVariant(value); });
}

platform::Binding<bool> flagBinding(const std::shared_ptr<SVModelObject> &object, const QString &key)
{
    return keyBinding<bool>(
        object, key, [](const QVariant &value) { return value.toBool(); }, [](bool value) { return QVariant(value); });
}

platform::Binding<QString> textBinding(const std::shared_ptr<SVModelObject> &object, const QString &key)
{
    return keyBinding<QString>(
        object, key, [](const QVariant &value) { return value.toString(); },
        [](const QString &value) { return QVariant(value); });
}

platform::Binding<QSizeF> sizeBinding(const std::shared_ptr<SVModelObject> &object, const QString &key)
{
    return keyBinding<QSizeF>(
        object, key, [](const QVariant &value) { return value.toSizeF(); },
        [](const QSizeF &value) { return QVariant(value); });
}

QVariant objectValue(const std::shared_ptr<SVModelObject> &child)
{
    return child ? QVariant::fromValue(platform::ObjectPointer(child)) : QVariant();
}

QWidget *plainText(const QString &text, double opacity)
{
    auto *label = opacity < 1.0 ? new FadedLabel(text, opacity) : new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

QWidget *identityRow(const SVModelObject &object)
{
    auto *text = static_cast<QLabel *>(plainText(object.uuid(), 0.33));
    text->setWordWrap(false);
    return hvEditRow(QStringLiteral("uuid"), text);
}

QWidget *column(QWidget *parent, int spacing)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    return widget;
}

QVBoxLayout *columnLayout(QWidget *column)
{
    return static_cast<QVBoxLayout *>(column->layout());
}

} // namespace sveditor

// ---- SVObservingView ----

SVObservingView::SVObservingView(const std::vector<std::shared_ptr<platform::Object>> &observed, Builder builder,
                                 QWidget *parent, int spacing)
    : QWidget(parent), m_builder(std::move(builder)), m_layout(new QVBoxLayout(this)), m_spacing(spacing)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &object : observed) {
        if (object)
            m_observations.push_back(object->objectWillChange().sink([this] { scheduleRebuild(); }));
    }
    rebuild();
}

void SVObservingView::observeKey(const std::shared_ptr<platform::Object> &object, const QString &key)
{
    if (object)
        m_keyObservations.emplace_back(
            object, key, platform::KVO::Options(),
            [this](platform::Object &, const platform::KeyValueChange &) { scheduleRebuild(); });
}

void SVObservingView::scheduleRebuild()
{
    // The notice comes before the change: the view is made from the changed values at the next turn.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_pending)
            rebuild();
    });
}

void SVObservingView::rebuild()
{
    m_pending = false;
    ++m_buildCount;
    // The rows are made in a new body, hidden until it is whole, that takes the old body's place. Showing the
    // body lays out the panel once; showing each new row by itself would lay out every group around this one
    // again, row by row, and a layout pass at the next turn would close the old rows' gap and open it again.
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m_spacing);
    if (m_builder)
        m_builder(layout);
    if (QWidget *old = m_body) {
        unbindViewHierarchy(old);
        old->hide();
        m_layout->removeWidget(old);
        old->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body);
    if (isVisible())
        body->show();
}
