#include "GlobalHelp.h"
#include "ClassMyHtmlHelp.h"

namespace Global {

ClassMyHtmlHelp &Help()
{
    static ClassMyHtmlHelp *help = [] {
        auto *h = new ClassMyHtmlHelp;
        h->SetCHMFile(QStringLiteral("qx link.chm"));
        return h;
    }();
    return *help;
}

} // namespace Global
