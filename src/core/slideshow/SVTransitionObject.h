#pragma once

#include "SVTransitionType.h"

#include "model/SVModelObject.h"

#include <memory>

class SVColor;

// The transition into a slide. For now its settings as the selection controllers read and write them; the
// per-type restrictions of the settings come with the transition vocabulary.
class SVTransitionObject : public SVModelObject {
public:
    struct Values {
        SVTransitionType type = SVTransitionType::fade;
        double duration = 1.0;
        double angle = 0.0;
        double softness = 0.0;
        double amount = 0.0;
        qint64 direction = 0;
        qint64 option = 0;
        std::shared_ptr<SVColor> color;
        double pageCurlAngle = 0.0;
        double pageCurlShadow = 0.0;
        std::shared_ptr<SVColor> pageCurlBacksideColor;
    };

    SVTransitionObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    ~SVTransitionObject() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    SVTransitionType type() const { return m_values.type; }
    void setType(SVTransitionType type);
    // The stored number; one that names no transition type is ignored.
    qint64 typeValue() const { return static_cast<qint64>(m_values.type); }
    void setTypeValue(qint64 raw);

    double duration() const { return m_values.duration; }
    void setDuration(double duration);
    double angle() const { return m_values.angle; }
    void setAngle(double angle);
    double softness() const { return m_values.softness; }
    void setSoftness(double softness);
    double amount() const { return m_values.amount; }
    void setAmount(double amount);
    qint64 direction() const { return m_values.direction; }
    void setDirection(qint64 direction);
    qint64 option() const { return m_values.option; }
    void setOption(qint64 option);
    const std::shared_ptr<SVColor> &color() const { return m_values.color; }
    void setColor(const std::shared_ptr<SVColor> &color);
    double pageCurlAngle() const { return m_values.pageCurlAngle; }
    void setPageCurlAngle(double angle);
    double pageCurlShadow() const { return m_values.pageCurlShadow; }
    void setPageCurlShadow(double shadow);
    const std::shared_ptr<SVColor> &pageCurlBacksideColor() const { return m_values.pageCurlBacksideColor; }
    void setPageCurlBacksideColor(const std::shared_ptr<SVColor> &color);

    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void setParentOfChildObjects() override;

private:
    Values m_values;
};
