#pragma once

#include <QBitmap>
#include <QPixmap>
#include <QWidget>

namespace agent {

// The character's own top-level window: frameless, above other windows, shaped by a mask cut
// from the rendered frame (so it needs no compositor), and never takes the focus.
class CharacterWindow : public QWidget {
    Q_OBJECT
public:
    explicit CharacterWindow(const QString& title);

    void setFrame(const QPixmap& pixmap, const QBitmap& mask);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
    qint64 m_maskKey = 0;
};

} // namespace agent
