/*
 * Builds two pages of the assistant: a form that edits the slideshow's details and its expiration,
 * and a plain progress page. Each editor writes to the document's settings from its own signal,
 * and refresh() carries the stored values back into the widgets. A change to the settings also
 * queues a refresh, so the form follows the settings and not its own last input. While refresh()
 * fills the count and date editors, m_refreshing stops their signals from being stored again. All
 * of this depends on the coordinator having a document; without one, input is dropped and the
 * widgets stay as they are.
 */
#include "SVMacSharingAssistantPlayerPages.h"

#include "SVMacSharingAssistantRows.h"

#include "SVAuthoringDocument.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/DispatchQueue.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <cmath>

using namespace sharingrows;
using Step = SVMacSharingCoordinator::Step;
using Style = SVMacSharingCoordinator::Style;

// ---- The player ----

SVMacSharingAssistantPlayerInfoView::SVMacSharingAssistantPlayerInfoView(
    std::shared_ptr<SVMacSharingCoordinator> coordinator, QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    addHeader(sharingText("share.step.player-info", "Player Info"));
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(12);
    m_layout->addLayout(form);
    m_layout->addStretch(1);
    using Setter = void (SVSettings::*)(const QString &);
    // The key serves three purposes: the edit's object name, the end of its text key, and the name
    // by which field() finds it. refresh() lists the same keys again, so a row added here needs
    // its value there too.
    const struct {
        const char *key;
        const char *label;
        Setter setter;
    } rows[] = {
        {"title", "Title:", &SVSettings::setTitle},
        {"author", "Author:", &SVSettings::setAuthor},
        {"copyright", "Copyright:", &SVSettings::setCopyright},
        {"email", "Email:", &SVSettings::setEmail},
        {"url", "Web address:", &SVSettings::setUrl},
        {"notes", "Description:", &SVSettings::setNotes},
    };
    for (const auto &row : rows) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(row.key));
        form->addRow(sharingText((QByteArray("PlayerInfo.") + row.key).constData(), row.label), edit);
        m_fields.emplace_back(QString::fromLatin1(row.key), edit);
        // Copied out of the row because the table is gone once the constructor returns, while the
        // slot runs later.
        const Setter setter = row.setter;
        // editingFinished comes on Return or when the focus leaves, so one edit gives one write
        // instead of one for each character. The document is asked for at that moment, not
        // remembered from construction.
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit, setter] {
            if (const auto document = m_coordinator->document())
                (document->settings().get()->*setter)(edit->text());
        });
    }
    addExpirationRow(*form);
    refresh();
}

void SVMacSharingAssistantPlayerInfoView::addExpirationRow(QFormLayout &form)
{
    // With the form's spacing of 12 the spacer is 20 - 12 = 8 high; together with one row spacing
    // it sets the expiration row 20 apart.
    form.addItem(new QSpacerItem(0, 20 - form.verticalSpacing(), QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *row = new QHBoxLayout;
    m_expirationType = new QComboBox(this);
    m_expirationType->setObjectName(QStringLiteral("expirationType"));
    // The item data is the raw type as the settings store it. refresh() looks it up with
    // findData() and compares it with 1 and 2 to pick the editor, so the numbers must agree in
    // both places.
    m_expirationType->addItem(sharingText("Options.expiration-none", "Never"), qint64(0));
    m_expirationType->addItem(sharingText("Options.expiration-playcount", "After a Number of Plays"), qint64(1));
    m_expirationType->addItem(sharingText("Options.expiration-date", "On a Date"), qint64(2));
    m_expirationType->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_playCount = new QSpinBox(this);
    m_playCount->setObjectName(QStringLiteral("expirationAllowedPlayCount"));
    m_playCount->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_playCount->setAlignment(Qt::AlignCenter);
    // This lifts the box's initial 0 to 1 and so changes its value. It has to happen before
    // valueChanged is connected below, or building the page would write a count to the settings.
    m_playCount->setRange(1, 999999);
    m_playCount->setFixedWidth(48);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("expirationDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    m_date->setAlignment(Qt::AlignCenter);
    // 90 pixels hold a date without the calendar button; with it the field takes what its text needs.
    m_date->setFixedWidth(std::max(90, m_date->sizeHint().width()));
    row->addWidget(m_expirationType);
    row->addWidget(m_playCount);
    row->addWidget(m_date);
    row->addStretch(1);
    form.addRow(sharingText("Options.expiration-label", "Expiration:"), row);
    m_expirationMessage = addMessageBox(BoxStyle::information);
    m_expirationMessage->setObjectName(QStringLiteral("expirationDescription"));
    // The box stands under the form, above the stretch that closes the page.
    m_layout->removeWidget(m_expirationMessage);
    // The closing stretch is the last item, so count() - 1 puts the box just before it. The
    // stretch is last again afterwards, which lets the same expression place the spacing between
    // box and stretch.
    m_layout->insertWidget(m_layout->count() - 1, m_expirationMessage);
    m_layout->insertSpacing(m_layout->count() - 1, 28);

    // Looks the settings up anew for each signal and gives null when there is no document. The
    // slots keep their own copy of this lambda.
    const auto settings = [this]() -> std::shared_ptr<SVSettings> {
        const auto document = m_coordinator->document();
        return document ? document->settings() : nullptr;
    };
    // activated comes from a choice by the user, not from setCurrentIndex(), so this slot needs no
    // m_refreshing check. The refresh then swaps the count and date editors to suit the new type.
    QObject::connect(m_expirationType, &QComboBox::activated, this, [this, settings](int index) {
        if (const auto target = settings())
            target->setExpirationType(m_expirationType->itemData(index).toLongLong());
        refresh();
    });
    // valueChanged also fires when refresh() calls setValue(). Without the check, a stored count
    // outside the box's range would be overwritten by the clamped one just by showing the page.
    QObject::connect(m_playCount, &QSpinBox::valueChanged, this, [this, settings](int count) {
        if (m_refreshing)
            return;
        if (const auto target = settings())
            target->setExpirationAllowedPlayCount(count);
        refresh();
    });
    // The day is stored as its midnight in local time; refresh() and expirationDescription()
    // convert back to local time before taking the date, so the same day comes out.
    QObject::connect(m_date, &QDateEdit::dateChanged, this, [this, settings](const QDate &date) {
        if (m_refreshing)
            return;
        if (const auto target = settings())
            target->setExpirationDateTime(QDateTime(date, QTime(0, 0)));
        refresh();
    });
    // A change from elsewhere (an undo of the type) shows at once.
    if (const auto target = settings()) {
        // The queued block can run after the page has been deleted, so both the sink and the block
        // check a QPointer. The detour over the main queue lets the announced change be made
        // before refresh() reads it.
        const QPointer<SVMacSharingAssistantPlayerInfoView> page(this);
        m_settingsChange = target->objectWillChange().sink([page] {
            if (page)
                platform::DispatchQueue::main().async([page] {
                    if (page)
                        page->refresh();
                });
        });
    }
}

QString SVMacSharingAssistantPlayerInfoView::expirationDescription(const SVSettings &settings)
{
    using Type = SVSettings::Values::ExpirationType;
    // Types other than playcount and date fall through to the last text, that of a player without
    // expiration.
    const auto type = SVSettings::Values::expirationTypeFromRaw(settings.expirationType());
    if (type == Type::playcount) {
        const qint64 count = settings.expirationAllowedPlayCount();
        // One play has a wording of its own: 1 gives "The player can be started once.", 5 gives
        // "The player can be started 5 times."
        const QString times = count == 1 ? sharingText("Options.times-once", "once")
                                         : sharingText("Options.times", "%1 times").arg(QLocale().toString(count));
        return sharingText("Options.expiration-decsription-playcount", "The player can be started %1.").arg(times);
    }
    if (type == Type::date)
        return sharingText("Options.expiration-decsription-date", "The player can be started until %1.")
            .arg(QLocale().toString(settings.expirationDateTime().toLocalTime().date(), QLocale::ShortFormat));
    return sharingText("Options.expiration-decsription-none", "The player does not expire.");
}

// Searches the rows by key and returns null for an unknown one, which callers must check.
QLineEdit *SVMacSharingAssistantPlayerInfoView::field(const QString &key) const
{
    for (const auto &[name, edit] : m_fields)
        if (name == key)
            return edit;
    return nullptr;
}

void SVMacSharingAssistantPlayerInfoView::refresh()
{
    const auto document = m_coordinator->document();
    if (!document)
        return;
    const auto &settings = *document->settings();
    const std::pair<const char *, QString> values[] = {
        {"title", settings.title()}, {"author", settings.author()}, {"copyright", settings.copyright()},
        {"email", settings.email()}, {"url", settings.url()},       {"notes", settings.notes()},
    };
    // A field with the focus is skipped so that a refresh does not replace text being typed.
    // setText() does not emit editingFinished, so nothing is written back.
    for (const auto &[key, value] : values)
        if (QLineEdit *edit = field(QString::fromLatin1(key)); edit && !edit->hasFocus())
            edit->setText(value);
    if (!m_expirationType)
        return;
    // The editor follows the stored type, read from the settings each time.
    const qint64 type = settings.expirationType();
    // Covers setValue(), setMinimumDate() and setDate(), each of which can emit a change signal.
    m_refreshing = true;
    // A type without an entry gives index -1, which leaves the box with nothing selected.
    m_expirationType->setCurrentIndex(m_expirationType->findData(type));
    m_playCount->setVisible(type == 1);
    // Clamped while still 64 bits wide, so the cast to int cannot overflow: 0 shows as 1, and
    // 2000000 as 999999.
    m_playCount->setValue(int(std::clamp<qint64>(settings.expirationAllowedPlayCount(), 1, 999999)));
    m_date->setVisible(type == 2);
    // Set before the date, which is then bounded by it: a stored day earlier than today shows as
    // today, while the settings keep their own.
    m_date->setMinimumDate(QDate::currentDate());
    m_date->setDate(settings.expirationDateTime().toLocalTime().date());
    m_refreshing = false;
    setBoxText(*m_expirationMessage, expirationDescription(settings));
}

SVMacSharingAssistantPlayerSaveView::SVMacSharingAssistantPlayerSaveView(
    std::shared_ptr<SVMacSharingCoordinator> coordinator, QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    m_layout->setSpacing(4);
    m_layout->addStretch(1);
    // Just the bar is kept; the block's status line stays empty on this page.
    m_bar = addProgressBlock(*this, *m_layout, sharingText("PlayerSave.title", "Saving Player")).bar;
    m_layout->addStretch(1);
    refresh();
}

void SVMacSharingAssistantPlayerSaveView::refresh()
{
    showProgress(*m_bar, m_coordinator->progressIndeterminate(), m_coordinator->progressFraction());
}
