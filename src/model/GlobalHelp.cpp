/*
 * Hands out one function-local static help object, built on the first call and shared by every
 * caller after that.
 */
#include "GlobalHelp.h"
#include "ClassMyHtmlHelp.h"

namespace Global {

ClassMyHtmlHelp &Help()
{
    static ClassMyHtmlHelp help;
    return help;
}

} // namespace Global
