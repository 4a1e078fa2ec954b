/*
 * Builds the assistant's one preference table on first use, thread-safely.
 */
#include "SVMapAssistantPreferences.h"

const SVMapAssistantPreferences &SVMapAssistantPreferences::shared()
{
    static const SVMapAssistantPreferences table;
    return table;
}
