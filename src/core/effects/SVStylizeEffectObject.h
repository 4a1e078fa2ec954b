#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include <QStringList>
#include <memory>

struct SVStylizeEffectValues : EffectValuesProtocol {
    double smoothing = 0.5;
    double detail = 0.5;
    double inkStroke = 0.2;
    double inkFill = 0.0;
    double colorSteps = 5.0;
    double colorFill = 0.5;
    // The variant of a kind's look; only the comic kind's renderer tells 2 from the others.
    qint64 algorithm = 2;
};

// The shared base of the drawing looks (comic, watercolor, etching, woodcut): one record and one set of
// stored keys for all four; each kind passes its own type and writes its own starting values. Reading a
// stored form starts from this base's defaults, not from a kind's starting values.
class SVStylizeEffectObject : public SVEffectKind<SVStylizeEffectObject, SVStylizeEffectValues> {
public:
    enum class Key { type, enabled, amount, smoothing, detail, inkStroke, inkFill, colorSteps, colorFill, algorithm };
    friend QString toString(Key key);

    // Stored forms without "algorithm" come from before the second variant existed.
    static constexpr qint64 algorithmWhenAbsent = 1;

    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                                  SVUpdateOptions::thumbnailImage};

    using SVEffectKind::SVEffectKind;

    // The nine keys but "type".
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();

    double smoothing() const { return m_values.smoothing; }
    void setSmoothing(double smoothing) { setField(toString(Key::smoothing), smoothing, m_values.smoothing); }
    double detail() const { return m_values.detail; }
    void setDetail(double detail) { setField(toString(Key::detail), detail, m_values.detail); }
    double inkStroke() const { return m_values.inkStroke; }
    void setInkStroke(double inkStroke) { setField(toString(Key::inkStroke), inkStroke, m_values.inkStroke); }
    double inkFill() const { return m_values.inkFill; }
    void setInkFill(double inkFill) { setField(toString(Key::inkFill), inkFill, m_values.inkFill); }
    double colorSteps() const { return m_values.colorSteps; }
    void setColorSteps(double colorSteps) { setField(toString(Key::colorSteps), colorSteps, m_values.colorSteps); }
    double colorFill() const { return m_values.colorFill; }
    void setColorFill(double colorFill) { setField(toString(Key::colorFill), colorFill, m_values.colorFill); }
    qint64 algorithm() const { return m_values.algorithm; }
    void setAlgorithm(qint64 algorithm) { setField(toString(Key::algorithm), algorithm, m_values.algorithm); }

    // The class, "SVStylizeEffectObject", "SVEffectObject", "SVModelObject", "NSObject".
    QStringList archiveClassChain() const override;
    static QStringList archiveClassChain(const QString &className);

protected:
    SVStylizeEffectObject(SVEffectType type, const std::shared_ptr<SVDocument> &document,
                          const std::shared_ptr<platform::Object> &parent)
        : SVEffectKind(type, document, parent)
    {
    }
};
