/*
 * Shows a colour as a swatch on a button and edits it through a colour dialog that does not block.
 * Opening the dialog begins a scrub, each colour it passes is shown and reported, and its finish
 * ends the scrub as committed or not. The destructor ends a scrub still running, so each one begun
 * here is also ended.
 */
#include "SVColorWellEditor.h"

#include <QColorDialog>
#include <QPixmap>
#include <QToolButton>

SVColorWellEditor::SVColorWellEditor(platform::PropertyTraits traits, QWidget *parent)
    : SVPropertyEditor(std::move(traits), parent), m_well(new QToolButton(this))
{
    addControl(m_well);
    m_well->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_well->setIconSize(QSize(32, 16));
    connect(m_well, &QToolButton::clicked, this, [this] { openPicker(); });
}

SVColorWellEditor::~SVColorWellEditor()
{
    // A picker left open goes with the well; what it showed is taken back.
    if (m_picker) {
        // Disconnected first, so that nothing the dialog emits while being destroyed calls back
        // into this half-destroyed editor.
        m_picker->disconnect(this);
        reportScrubEnded(false);
        delete m_picker;
    }
}

void SVColorWellEditor::openPicker()
{
    // One picker at a time, so scrubs never overlap.
    if (m_picker)
        return;
    auto *picker = new QColorDialog(m_color.isValid() ? m_color : QColor(Qt::white), this);
    m_picker = picker;
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setOption(QColorDialog::ShowAlphaChannel);
    connect(picker, &QColorDialog::currentColorChanged, this, [this](const QColor &color) {
        if (!color.isValid())
            return;
        showColor(color);
        reportScrub(color);
    });
    connect(picker, &QDialog::finished, this, [this, picker](int result) {
        if (result == QDialog::Accepted) {
            // The accepted colour is reported once more, so the scrub ends on exactly what was
            // chosen.
            const QColor chosen = picker->selectedColor();
            if (chosen.isValid()) {
                showColor(chosen);
                reportScrub(chosen);
            }
        }
        reportScrubEnded(result == QDialog::Accepted);
        // Deletion on close may come later than this signal; clearing the pointer now lets the
        // next click open a new picker.
        m_picker = nullptr;
    });
    // Begun before the dialog opens, so that no colour is reported outside a scrub. open() returns
    // at once, and the rest happens in the handlers above.
    reportScrubBegan();
    picker->open();
}

QVariant SVColorWellEditor::value() const
{
    return m_color.isValid() ? QVariant(m_color) : QVariant();
}

void SVColorWellEditor::setControlName(const QString &name)
{
    m_well->setObjectName(name);
}

void SVColorWellEditor::showColor(const QColor &color)
{
    m_color = color;
    QPixmap swatch(m_well->iconSize());
    swatch.fill(color);
    m_well->setIcon(QIcon(swatch));
    // Removes a placeholder that display() may have left.
    m_well->setText(QString());
}

void SVColorWellEditor::display(const QVariant &value)
{
    const QColor color = value.value<QColor>();
    if (value.isValid() && color.isValid()) {
        showColor(color);
        return;
    }
    // An invalid colour makes value() empty and has the picker start from white.
    m_color = QColor();
    m_well->setIcon(QIcon());
    m_well->setText(showsMultipleValues() ? multipleValuesPlaceholder() : QString());
}
