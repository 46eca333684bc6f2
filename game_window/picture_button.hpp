#pragma once

#include <QIcon>
#include <QToolButton>

// A graphical command button: its picture above its caption, another picture while disabled and
// another while pressed, and a flat face in its own back colour. Enter presses it while it has
// the focus, as Space does, the way the classic toolkit's buttons behaved.
class PictureButton : public QToolButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    // Empty paths leave that state showing the normal picture.
    void setPictures(const QString& normal, const QString& disabled, const QString& pressed);
    void setBackColour(const QColor& colour);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPicture(bool pressed);

    QIcon m_normal;
    QIcon m_pressed;
};
