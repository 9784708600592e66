/*
 * Creates the device collection on the first AvxQx call; every later call returns that same one.
 */
#include "Devices.h"
#include "ClassArvexQXDevices.h"

Devices::Devices() = default;
Devices::~Devices() = default;

ClassArvexQXDevices &Devices::AvxQx()
{
    if (!m_avxQx)
        m_avxQx = std::make_unique<ClassArvexQXDevices>();
    return *m_avxQx;
}
