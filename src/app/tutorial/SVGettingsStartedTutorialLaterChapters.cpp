// Chapters 6 to 12 of the getting-started tutorial.

#include "SVGettingsStartedTutorial.h"

HVScriptCommandList SVGettingsStartedTutorial::chapter6()
{
    return {};
}
HVScriptCommandList SVGettingsStartedTutorial::chapter7()
{
    return {};
}
HVScriptCommandList SVGettingsStartedTutorial::chapter8()
{
    return {};
}
HVScriptCommandList SVGettingsStartedTutorial::chapter9()
{
    return {};
}
HVScriptCommandList SVGettingsStartedTutorial::chapter10()
{
    return {};
}
HVScriptCommandList SVGettingsStartedTutorial::chapter11()
{
    return {};
}
HVScriptCommandList SVGettingsStartedTutorial::chapter12()
{
    return {};
}
