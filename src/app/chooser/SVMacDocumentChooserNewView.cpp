/*
 * Builds the form for a new slideshow and ties its fields straight to the stored defaults. Typing
 * writes a default at once, finishing a field posts a notification, and the button posts its own
 * notification before it calls the callback given to the constructor. In the other direction
 * reload() copies the stored title and author into the fields, at construction and whenever the
 * pane is shown. The format view works through bindings that read and write the stored width and
 * height.
 */
#include "SVMacDocumentChooserNewView.h"

#include "SVMacDocumentChooserStrings.h"

#include "SVMacDocumentChooserButton.h"
#include "SVMacNewSlideshowDefaults.h"
#include "SVMacStageSizeView.h"

#include "platform/foundation/NotificationCenter.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The shared minimum width keeps the label column steady, and the right alignment sets the texts
// against their fields.
QLabel *rowLabel(const char *key)
{
    auto *label = new QLabel(chooserText(key));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(120);
    return label;
}

} // namespace

SVMacDocumentChooserNewView::SVMacDocumentChooserNewView(std::function<void()> newDocument, QWidget *parent)
    : QWidget(parent), m_newDocument(std::move(newDocument))
{
    setObjectName(QStringLiteral("SVMacDocumentChooserNewView"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // The fixed spacer takes grid row 0, which is why the form rows below count from 1.
    grid->addItem(new QSpacerItem(20, 20), 0, 0);
    m_title = makeTextField("SVMacDocumentChooserNewView.title");
    m_author = makeTextField("SVMacDocumentChooserNewView.author");
    // textEdited reports the user's typing but not setText(), so reload() can fill the fields
    // without writing the values back to the defaults.
    connect(m_title, &QLineEdit::textEdited, this,
            [](const QString &value) { SVMacNewSlideshowDefaults::setTitle(value); });
    connect(m_author, &QLineEdit::textEdited, this,
            [](const QString &value) { SVMacNewSlideshowDefaults::setAuthor(value); });
    // The values are stored already when the field is committed.
    connect(m_title, &QLineEdit::editingFinished, this,
            [] { platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(didEditTitle)); });
    connect(m_author, &QLineEdit::editingFinished, this,
            [] { platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(didEditAuthor)); });
    // The bindings hold no size themselves: a read goes to the defaults at that moment, and a
    // chosen width or height is stored through its own setter.
    m_format = new SVMacStageSizeView(
        platform::Binding<qint64>([] { return SVMacNewSlideshowDefaults::width(); },
                                  [](const qint64 &width) { SVMacNewSlideshowDefaults::setWidth(width); }),
        platform::Binding<qint64>([] { return SVMacNewSlideshowDefaults::height(); },
                                  [](const qint64 &height) { SVMacNewSlideshowDefaults::setHeight(height); }));
    m_format->setObjectName(QStringLiteral("SVMacDocumentChooserNewView.format"));
    const std::pair<const char *, QWidget *> rows[] = {
        {"Title:", m_title}, {"Author:", m_author}, {"Format:", m_format}};
    int row = 1;
    for (const auto &[label, field] : rows) {
        grid->addWidget(rowLabel(label), row, 0, Qt::AlignRight | Qt::AlignBaseline);
        grid->addWidget(field, row, 1, Qt::AlignLeft | Qt::AlignBaseline);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    m_create = new SVMacDocumentChooserButton(chooserText("Create Slideshow"), [this] {
        // Observers run before the document exists.
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(didClickNew));
        // The callback may be empty; the click then ends with the notification.
        if (m_newDocument)
            m_newDocument();
    });
    m_create->setObjectName(QStringLiteral("SVMacDocumentChooserNewView.button"));
    m_create->setDefault(true);
    layout->addWidget(m_create, 0, Qt::AlignHCenter);
    reload();
}

void SVMacDocumentChooserNewView::showEvent(QShowEvent *event)
{
    // The fields are brought up to date before the base class handles the event, so defaults
    // changed while the pane was hidden are in place.
    reload();
    QWidget::showEvent(event);
}

QLineEdit *SVMacDocumentChooserNewView::makeTextField(const char *identifier)
{
    auto *field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(identifier));
    field->setMaximumWidth(336);
    field->setMinimumWidth(240);
    return field;
}

// Refreshes the two text fields; the format view is not touched here.
void SVMacDocumentChooserNewView::reload()
{
    // Only a changed text is set, so that the caret of a field being typed in stays where it is.
    if (m_title->text() != SVMacNewSlideshowDefaults::title())
        m_title->setText(SVMacNewSlideshowDefaults::title());
    if (m_author->text() != SVMacNewSlideshowDefaults::author())
        m_author->setText(SVMacNewSlideshowDefaults::author());
}
