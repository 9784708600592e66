#pragma once
// Checkout test 1: the four analog inputs' codes and their voltages. It
// loads no file, and its boxes only show.

#include "CheckoutTestWindow.h"

#include <QVector>

class QLineEdit;

class FormCheckoutAnalogInputs : public CheckoutTestWindow
{
    Q_OBJECT
public:
    explicit FormCheckoutAnalogInputs(QWidget *parent = nullptr);
    static BlockDesign Design();

    QLineEdit *TextValueinUnits(int index) const { return m_volts.value(index); }

protected:
    void RefreshOwn() override;

private:
    QVector<QLineEdit *> m_volts;
};
