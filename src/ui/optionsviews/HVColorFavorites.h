#pragma once

#include "platform/foundation/Subject.h"

#include <QByteArray>
#include <memory>
#include <vector>

class SVColor;
namespace platform {
class UserDefaults;
}

// The user's favourite colours, oldest first, kept in the user defaults under "HVColorFavorites.colors" and
// shown in the header of every colour picker. The entries are colour objects of their own that belong to no
// document, so they never alias a colour of a slideshow. Colours are the same when their components agree
// in thousandths. One shared instance per process; every instance reads and writes the same stored value.
// Main thread only.
class HVColorFavorites {
public:
    static constexpr const char *colorsKey = "HVColorFavorites.colors";
    // A stored list longer than this is not the program's own and reads as the defaults.
    static constexpr qsizetype maximumStoredCount = 1000;

    static HVColorFavorites &shared();
    // Over the given store (the user's own by default).
    explicit HVColorFavorites(platform::UserDefaults *defaults = nullptr);

    // Black, middle grey and white.
    static std::vector<std::shared_ptr<SVColor>> defaultColors();
    // The stored form: an XML property list of an array holding each colour's keyed coding.
    static QByteArray encode(const std::vector<std::shared_ptr<SVColor>> &colors);
    // The colours of a stored value; the defaults for anything unreadable: no value, bytes of another form, an
    // entry that is no colour, a component that is not a finite number, or more than maximumStoredCount entries.
    static std::vector<std::shared_ptr<SVColor>> decode(const QVariant &stored);

    // New objects at each read.
    std::vector<std::shared_ptr<SVColor>> colors() const;
    // Announces, then stores; every assignment announces, also of an equal list.
    void setColors(const std::vector<std::shared_ptr<SVColor>> &colors);
    // Appends a copy of the colour unless the same colour is a favourite already (then nothing is announced).
    void add(const std::shared_ptr<const SVColor> &color);
    // Removes every favourite that is the same colour, last first, one announcement for each.
    void remove(const std::shared_ptr<const SVColor> &color);

    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

private:
    platform::UserDefaults &defaults() const;

    platform::UserDefaults *m_defaults;
    platform::Subject<> m_objectWillChange;
};
