#pragma once
// Checkout test 0: the digital inputs with the relay and digital outputs and
// LEDs they drive under the checkout configuration "DigInDigOut.aqx".

#include "CheckoutTestWindow.h"

class FormCheckoutDigInRelayOut : public CheckoutTestWindow
{
    Q_OBJECT
public:
    explicit FormCheckoutDigInRelayOut(QWidget *parent = nullptr);
    static BlockDesign Design();
};
