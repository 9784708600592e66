/*
 * Holds the installed host; while none is installed, a default ParameterSetHost with offline
 * answers stands in.
 */
#include "ParameterSetHost.h"

namespace Global {

namespace {
ParameterSetHost g_offline;
ParameterSetHost *g_host = nullptr;
}

ParameterSetHost *SetParameterSetHost(ParameterSetHost *host)
{
    ParameterSetHost *old = g_host;
    g_host = host;
    return old;
}

ParameterSetHost &ParameterHost() { return g_host ? *g_host : g_offline; }

} // namespace Global
