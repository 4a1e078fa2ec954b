/*
 * Stores each flag between its two announcements, so objectWillChange listeners still read the old
 * value.
 */
#include "SVMacOptionsContainerViewControllerState.h"

void SVMacOptionsContainerViewControllerState::setValue(Flag flag, bool on)
{
    m_objectWillChange.send();
    m_values[index(flag)] = on;
    m_publishers[index(flag)].send(on);
}
