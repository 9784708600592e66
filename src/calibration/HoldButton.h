#pragma once
// A push button that reports a press and a release for any mouse button, in
// the order MouseDown, Click (left button only), MouseUp: the Up/Down buttons
// of the live rows repeat while held.

#include <QPushButton>

class HoldButton : public QPushButton
{
    Q_OBJECT
public:
    explicit HoldButton(const QString &text, QWidget *parent = nullptr);

signals:
    void MouseDown(Qt::MouseButton button);
    void MouseUp(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
