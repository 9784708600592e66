#pragma once
// Holder of one device collection, created on first read and kept for the
// holder's whole life.

#include <memory>

class ClassArvexQXDevices;

class Devices
{
public:
    Devices();
    ~Devices();
    Devices(const Devices &) = delete;
    Devices &operator=(const Devices &) = delete;

    ClassArvexQXDevices &AvxQx();

private:
    std::unique_ptr<ClassArvexQXDevices> m_avxQx;
};
