/*
 * Builds a form of export choices and keeps it in step with the coordinator. choiceBox() and
 * flagBox() make an editor and bind() records it in m_fields together with its row of the page's
 * field table and a function that shows a value. refresh() runs through that list and pushes the
 * coordinator's settings into the editors, while an edit travels back through setField() into
 * modifySettings(). The range and playback-variant menus stand outside the table: they are
 * refilled at each refresh and write to the coordinator directly. The table has to be chosen
 * before the first editor is made, since bind() looks its key up there.
 */
#include "SVMacSharingAssistantOptionsSimplified.h"

#include "SVMacSharingAssistantRows.h"

#include "SVAuthoringDocument.h"
#include "SVSlideshowChapterCommands.h"
#include "SVSlideshowCommandGroups.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QStandardItemModel>
#include <cmath>

using namespace sharingrows;
using Step = SVMacSharingCoordinator::Step;
using Style = SVMacSharingCoordinator::Style;

// ---- Simplified options ----

SVMacSharingAssistantOptionsSimplified::SVMacSharingAssistantOptionsSimplified(
    std::shared_ptr<SVMacSharingCoordinator> coordinator, Form form, QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    // With the base form nothing is built and m_form stays null, which also makes refresh() return
    // at once. A subclass that passes it lays out its own rows and calls the protected helpers
    // itself.
    if (form == Form::base)
        return;
    using S = SVExportSettings;
    addHeader(sharingText("share.step.select-options", "Select Options"));
    m_layout->addStretch(1);
    m_form = new QFormLayout;
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_form->setVerticalSpacing(12);
    m_layout->addLayout(m_form);
    m_layout->addStretch(1);
    addCommonRows(*m_form);
    // Must come before the first choiceBox() or flagBox(), whose keys are looked up in this table.
    // The page keeps a pointer to the table and the bound editors keep pointers to its rows, so
    // the table has to outlive the page.
    m_table = &SVExportSettingsField::simplified(form == Form::prores);
    if (form == Form::prores) {
        m_proResCodec = choiceBox(QStringLiteral("video.codec"), *m_form, this);
        m_proResCodec->setObjectName(QStringLiteral("videoCodec"));
        m_form->addRow(sharingText("Options.video-codec-label", "Video codec:"), m_proResCodec);
    }
    m_size = choiceBox(QStringLiteral("render.size"), *m_form, this);
    m_size->setObjectName(QStringLiteral("SVMacSharingAssistantView.options.size"));
    m_form->addRow(sharingText("Options.size-label", "Size:"), m_size);
    m_framerate = choiceBox(QStringLiteral("render.framerate"), *m_form, this);
    m_framerate->setObjectName(QStringLiteral("framerate"));
    m_form->addRow(sharingText("Options.framerate-label", "Frame rate:"), m_framerate);
    m_mode = choiceBox(QStringLiteral("render.mode"), *m_form, this, renderModeTitles());
    m_form->addRow(sharingText("Options.render-mode-label", "Fit:"), m_mode);
    if (form == Form::prores) {
        m_proResAliasing =
            flagBox(QStringLiteral("render.reduceAliasingArtefacts"),
                    sharingText("Options.antiAliasing-checkbox", "Reduce aliasing artefacts"), *m_form, this);
        m_form->addRow(sharingText("Options.antiAliasing-label", "Quality:"), m_proResAliasing);
    }
    // The frame is always one of the four 16:9 sizes here.
    const S &current = m_coordinator->settings();
    // The snapping is tried on a copy, so the coordinator's settings are modified only when the
    // frame would really change.
    S snapped = current;
    snapped.validateRenderSize(16, 9);
    if (snapped.render.width != current.render.width || snapped.render.height != current.render.height)
        m_coordinator->modifySettings([](S &s) { s.validateRenderSize(16, 9); });
    refresh();
}

QStringList SVMacSharingAssistantOptionsSimplified::renderModeTitles()
{
    return {sharingText("Options.render-mode-letterbox", "Letterbox"), sharingText("Options.render-mode-crop", "Crop")};
}

// Without a document the rendered frame stands in for the stage, so a comparison of the two finds
// the same shape.
SVExportSettingsField::Stage SVMacSharingAssistantOptionsSimplified::stage() const
{
    if (const auto document = m_coordinator->document())
        return {document->settings()->width(), document->settings()->height()};
    const SVExportSettings &s = m_coordinator->settings();
    return {s.render.width, s.render.height};
}

// The key must be in the page's table. The reference returned points to the table's row, not into
// m_fields, so it stays valid while m_fields grows and the editors' handlers can hold on to it.
const SVExportSettingsField &SVMacSharingAssistantOptionsSimplified::bind(const QString &key, QWidget &editor,
                                                                          QFormLayout &form, QWidget &row,
                                                                          std::function<void(double)> show)
{
    const SVExportSettingsField *field = SVExportSettingsField::find(*m_table, key);
    Q_ASSERT(field);
    m_fields.push_back({field, &editor, &form, &row, std::move(show)});
    return *field;
}

QWidget *SVMacSharingAssistantOptionsSimplified::fieldEditor(const QString &key) const
{
    for (const BoundField &bound : m_fields)
        if (bound.field->key == key)
            return bound.editor;
    return nullptr;
}

// The refusal is cleared before the settings change, so whatever modifySettings() sets off already
// finds it gone.
void SVMacSharingAssistantOptionsSimplified::setField(const SVExportSettingsField &field, double value)
{
    clearRefusal();
    m_coordinator->modifySettings([&](SVExportSettings &s) { field.set(s, value); });
}

QComboBox *SVMacSharingAssistantOptionsSimplified::choiceBox(const QString &key, QFormLayout &form, QWidget *parent,
                                                             const QStringList &titles)
{
    QComboBox *box = makeCombo(parent);
    const SVExportSettingsField &field = bind(key, *box, form, *box, [this, box, key](double value) {
        // A stored value that is none of the page's choices (a custom movie's 24 fps) shows as the nearest
        // choice, and the page writes what it shows.
        if (box->findData(qint64(value)) < 0 && box->count() > 0) {
            // The lookup cuts the value to a whole number, the distance uses it in full. With the
            // choices 25, 30, 50 and 60, a stored 29.97 is looked up as 29, is not found, and
            // lands on 30 at a distance of 0.03; a stored 25.5 finds 25 and is not rewritten. On a
            // tie the earlier entry stays, as the comparison is strict.
            const auto distance = [&](int index) {
                return std::abs(double(box->itemData(index).toLongLong()) - value);
            };
            int nearest = 0;
            for (int index = 1; index < box->count(); ++index)
                if (distance(index) < distance(nearest))
                    nearest = index;
            // The row is looked up again by its key because the reference that bind() returns does
            // not exist yet where this function is made. A refresh set off by this write finds the
            // value among the choices and writes nothing more.
            if (const SVExportSettingsField *shown = SVExportSettingsField::find(*m_table, key))
                setField(*shown, double(box->itemData(nearest).toLongLong()));
            value = double(box->itemData(nearest).toLongLong());
        }
        selectData(*box, qint64(value));
    });
    // Replacement titles are paired with the options by position, so there must be one for each
    // option, in the table's order.
    Q_ASSERT(titles.isEmpty() || size_t(titles.size()) == field.traits.options.size());
    for (size_t i = 0; i < field.traits.options.size(); ++i) {
        const auto &[raw, title] = field.traits.options[i];
        box->addItem(titles.isEmpty() ? title : titles[qsizetype(i)], qint64(raw));
    }
    // Connected only after the entries are in: the first addItem() moves the current index from -1
    // to 0, and the handler would write the first choice into the settings.
    QObject::connect(box, &QComboBox::currentIndexChanged, this,
                     [this, box, &field](int index) { setField(field, double(box->itemData(index).toLongLong())); });
    return box;
}

QCheckBox *SVMacSharingAssistantOptionsSimplified::flagBox(const QString &key, const QString &title, QFormLayout &form,
                                                           QWidget *parent, QWidget *row)
{
    auto *box = new QCheckBox(title, parent);
    const SVExportSettingsField &field = bind(key, *box, form, row ? *row : *box, [box](double value) {
        // setChecked() emits toggled when the state changes, which would write the value just read
        // back into the settings.
        const QSignalBlocker block(box);
        box->setChecked(value != 0);
    });
    QObject::connect(box, &QCheckBox::toggled, this, [this, &field](bool on) { setField(field, on ? 1 : 0); });
    return box;
}

void SVMacSharingAssistantOptionsSimplified::refreshFields()
{
    const SVExportSettings &s = m_coordinator->settings();
    const SVExportSettingsField::Stage shownOn = stage();
    for (const BoundField &bound : m_fields) {
        bound.show(bound.field->get(s));
        // A row without a rule of its own is left as it is; the same holds for the enabled state
        // below.
        if (bound.field->shown)
            setRowVisible(*bound.form, bound.row, bound.field->isShown(s, shownOn));
        if (bound.field->enabled)
            bound.editor->setEnabled(bound.field->isEnabled(s));
    }
}

void SVMacSharingAssistantOptionsSimplified::addCommonRows(QFormLayout &form)
{
    m_range = makeCombo(this);
    form.addRow(sharingText("Options.range-label", "Export:"), m_range);
    m_variant = makeCombo(this);
    form.addRow(sharingText("Options.playbackVariant-label", "Playback variant:"), m_variant);
    QObject::connect(m_range, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant tag = m_range->itemData(index);
        if (!tag.isValid()) // the separator or the chapter heading
            return;
        const int kind = tag.toInt();
        if (kind == 1) {
            m_coordinator->setExportRange(SVExportRange::selectedSlides());
            return;
        }
        const auto chapters = chapterObjects();
        // Tag 4 means chapters[2]. For tag 0 the subtraction wraps to a huge number, which does no
        // harm because kind >= 2 is tested first. The chapters are read anew at the choice, so a
        // tag past the end of a shortened list falls back to the whole slideshow.
        const size_t chapter = size_t(kind - 2);
        m_coordinator->setExportRange(kind >= 2 && chapter < chapters.size() ? SVExportRange::chapter(chapters[chapter])
                                                                             : SVExportRange::wholeSlideshow());
    });
    QObject::connect(m_variant, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant value = m_variant->itemData(index);
        m_coordinator->setPlaybackVariant(value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    });
}

std::vector<std::shared_ptr<SVChapterObject>> SVMacSharingAssistantOptionsSimplified::chapterObjects() const
{
    const auto chapters = slideshowCommands<SVSlideshowChapterCommands>(m_coordinator->document().get());
    return chapters ? chapters->allChapterObjects() : std::vector<std::shared_ptr<SVChapterObject>>();
}

void SVMacSharingAssistantOptionsSimplified::refreshCommonRows()
{
    const bool showRange = m_offersRange && m_coordinator->showExportRangePicker();
    const bool showVariants = m_coordinator->showPlaybackVariants();
    {
        // The whole slideshow, the selection, then under a heading each chapter in slide order (tags from 2).
        // Among chapters that compare equal the first is shown as current.
        const QSignalBlocker block(m_range);
        m_range->clear();
        m_range->addItem(sharingText("Options.range-slideshow", "Whole slideshow"), 0);
        m_range->addItem(sharingText("Options.range-selection", "Selected slides"), 1);
        m_range->insertSeparator(2);
        m_range->addItem(sharingText("Options.range-chapter", "Chapter"));
        // Position 3 is the heading, after the two fixed entries and the separator. Disabled, it
        // cannot be picked.
        if (auto *model = qobject_cast<QStandardItemModel *>(m_range->model()))
            model->item(3)->setEnabled(false);
        const SVExportRange &range = m_coordinator->exportRange();
        int current = range.kind == SVExportRange::Kind::selectedSlides ? 1 : 0;
        const auto chapters = chapterObjects();
        for (size_t i = 0; i < chapters.size(); ++i) {
            m_range->addItem(chapters[i]->name(), int(i) + 2);
            // Testing for 0 lets the first match win and keeps a selection range (1) from being
            // replaced.
            if (current == 0 && range == SVExportRange::chapter(chapters[i]))
                current = int(i) + 2;
        }
        // The variable holds a tag, not a position: the first chapter has tag 2 but stands at
        // index 4, so findData() translates.
        m_range->setCurrentIndex(m_range->findData(current));
    }
    {
        const QSignalBlocker block(m_variant);
        m_variant->clear();
        m_variant->addItem(sharingText("Options.playbackVariant-all", "All chapters"), QVariant());
        for (const QString &variant : m_coordinator->allVariants())
            m_variant->addItem(variant, variant);
        // A stored name that is no longer a variant shows all chapters and stays stored until a choice.
        const auto chosen = m_coordinator->playbackVariant();
        m_variant->setCurrentIndex(chosen ? std::max(m_variant->findData(*chosen), 0) : 0);
    }
    // The two menus may stand in the page's own form or in one a subclass made, so the form that
    // holds them is searched for.
    for (QFormLayout *layout : findChildren<QFormLayout *>()) {
        if (layout->indexOf(m_range) >= 0)
            setRowVisible(*layout, m_range, showRange);
        if (layout->indexOf(m_variant) >= 0)
            setRowVisible(*layout, m_variant, showVariants);
    }
}

void SVMacSharingAssistantOptionsSimplified::refresh()
{
    if (!m_form)
        return;
    refreshCommonRows();
    refreshFields();
}
