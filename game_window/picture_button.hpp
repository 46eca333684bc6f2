#pragma once

#include <QIcon>
#include <QToolButton>

// Reads one of the window's pictures, icon files all: the image of the given size, or the first
// when no size is given; a null pixmap when there is none.
QPixmap readPicture(const QString& path, QSize size = {});

// A graphical command button: its picture above its caption, another picture while disabled and
// another while pressed, and a flat face in its own back colour. Enter presses it while it has
// the focus, as Space does, so the pupil can go from one exercise to the next with Enter alone.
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
