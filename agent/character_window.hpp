#pragma once

#include <QImage>
#include <QWidget>

namespace agent {

// Makes a top-level widget one of the component's own windows (the character's and its balloon):
// frameless, above other windows, and never taking the focus. Call before it is first shown.
void makeOverlayWindow(QWidget& window);

// The character's own top-level window: frameless, above other windows, shaped by a mask cut
// from the rendered frame (so it needs no compositor), and never takes the focus.
class CharacterWindow : public QWidget {
    Q_OBJECT
public:
    explicit CharacterWindow(const QString& title);

    // The canvas size, and where on it the character's frame (of `frameSize`) starts; the
    // character keeps its place on screen.
    void setLayout(QPoint origin, QSize frameSize, QSize canvasSize);
    // Shows a frame drawn on the canvas that differs from the one before only in `changed`;
    // its opaque pixels shape the window.
    void setFrame(const QImage& frame, QRect changed);
    // The character's place on screen is its frame's top-left, whatever the canvas around it.
    QPoint characterPos() const { return pos() + m_origin; }
    void moveCharacter(QPoint topLeft) { move(topLeft - m_origin); }
    QRect characterRect() const { return QRect(characterPos(), m_frameSize); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_shown; // the frame as painted, over the window's own colour
    QImage m_shape;
    QPoint m_origin;
    QSize m_frameSize;
};

} // namespace agent
