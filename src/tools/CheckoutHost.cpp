/*
 * Keeps the installed checkout host; Checkout returns it, or a do-nothing default host when none
 * is installed.
 */
#include "CheckoutHost.h"

namespace {
CheckoutHost g_none;
CheckoutHost *g_host = nullptr;
} // namespace

namespace Global {

CheckoutHost &Checkout() { return g_host ? *g_host : g_none; }

CheckoutHost *SetCheckoutHost(CheckoutHost *host)
{
    CheckoutHost *old = g_host;
    g_host = host;
    return old;
}

} // namespace Global
