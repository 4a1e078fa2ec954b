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
    if (form == Form::prores) {
        m_proResCodec = makeCombo(this);
        m_proResCodec->setObjectName(QStringLiteral("videoCodec"));
        for (const auto codec : {S::Video::Codec::ProRes422, S::Video::Codec::ProRes422HQ, S::Video::Codec::ProRes444})
            m_proResCodec->addItem(S::localizedName(codec), int(codec));
        m_form->addRow(sharingText("Options.video-codec-label", "Video codec:"), m_proResCodec);
        QObject::connect(m_proResCodec, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (const auto codec = exportEnumFromRaw<S::Video::Codec>(m_proResCodec->itemData(index).toInt(), 6))
                m_coordinator->modifySettings([c = *codec](S &s) { s.video.codec = c; });
        });
    }
    m_size = makeCombo(this);
    m_size->setObjectName(QStringLiteral("SVMacSharingAssistantView.options.size"));
    for (const int height : {480, 720, 1080, 2160})
        m_size->addItem(QStringLiteral("%1p").arg(height), height);
    m_form->addRow(sharingText("Options.size-label", "Size:"), m_size);
    m_framerate = makeCombo(this);
    m_framerate->setObjectName(QStringLiteral("framerate"));
    for (const int rate : {25, 30, 50, 60})
        m_framerate->addItem(QStringLiteral("%1 fps").arg(rate), rate);
    m_form->addRow(sharingText("Options.framerate-label", "Frame rate:"), m_framerate);
    m_mode = makeCombo(this);
    m_mode->addItem(sharingText("Options.render-mode-letterbox", "Letterbox"), 0);
    m_mode->addItem(sharingText("Options.render-mode-crop", "Crop"), 1);
    m_form->addRow(sharingText("Options.render-mode-label", "Fit:"), m_mode);
    if (form == Form::prores) {
        m_proResAliasing =
            new QCheckBox(sharingText("Options.antiAliasing-checkbox", "Reduce aliasing artefacts"), this);
        m_form->addRow(sharingText("Options.antiAliasing-label", "Quality:"), m_proResAliasing);
        QObject::connect(m_proResAliasing, &QCheckBox::toggled, this, [this](bool on) {
            m_coordinator->modifySettings([on](S &s) { s.render.reduceAliasingArtefacts = on; });
        });
    }
    QObject::connect(m_size, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int height = m_size->itemData(index).toInt();
        // 16:9 with even sides, as 4:2:0 pictures need: 480 lines are 854 wide.
        m_coordinator->modifySettings([height](S &s) { s.setRenderHeight(height, 16, 9); });
    });
    QObject::connect(m_framerate, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int rate = m_framerate->itemData(index).toInt();
        m_coordinator->modifySettings([rate](S &s) { s.render.framerate = rate; });
    });
    QObject::connect(m_mode, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (const auto mode = exportEnumFromRaw<SVRenderMode>(m_mode->itemData(index).toInt(), 2))
            m_coordinator->modifySettings([m = *mode](S &s) { s.render.mode = m; });
    });
    // The frame is always one of the four 16:9 sizes here.
    const S &current = m_coordinator->settings();
    S snapped = current;
    snapped.validateRenderSize(16, 9);
    if (snapped.render.width != current.render.width || snapped.render.height != current.render.height)
        m_coordinator->modifySettings([](S &s) { s.validateRenderSize(16, 9); });
    refresh();
}

int SVMacSharingAssistantOptionsSimplified::sizeClass(int64_t height)
{
    return height < 600 ? 480 : height < 900 ? 720 : height < 1620 ? 1080 : 2160;
}

bool SVMacSharingAssistantOptionsSimplified::stageIsNot16by9(int64_t width, int64_t height)
{
    return width * 9 != height * 16;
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
        if (auto *model = qobject_cast<QStandardItemModel *>(m_range->model()))
            model->item(3)->setEnabled(false);
        const SVExportRange &range = m_coordinator->exportRange();
        int current = range.kind == SVExportRange::Kind::selectedSlides ? 1 : 0;
        const auto chapters = chapterObjects();
        for (size_t i = 0; i < chapters.size(); ++i) {
            m_range->addItem(chapters[i]->name(), int(i) + 2);
            if (current == 0 && range == SVExportRange::chapter(chapters[i]))
                current = int(i) + 2;
        }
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
    const SVExportSettings &s = m_coordinator->settings();
    refreshCommonRows();
    selectData(*m_size, sizeClass(s.render.height));
    selectData(*m_framerate, std::isfinite(s.render.framerate) ? int(s.render.framerate) : 0);
    selectData(*m_mode, int(s.render.mode));
    bool otherShape = false;
    if (const auto document = m_coordinator->document())
        otherShape = stageIsNot16by9(document->settings()->width(), document->settings()->height());
    setRowVisible(*m_form, m_mode, otherShape);
    if (m_proResCodec)
        selectData(*m_proResCodec, int(s.video.codec));
    if (m_proResAliasing) {
        const QSignalBlocker block(m_proResAliasing);
        m_proResAliasing->setChecked(s.render.reduceAliasingArtefacts);
    }
}
