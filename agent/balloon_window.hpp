#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

#include <functional>

namespace agent {

struct CharacterData;

// The word balloon: a small frameless, shaped window beside the character's head that shows the
// words spoken so far, its tail pointing at the mouth. Sized for the whole text from the start, so
// it does not grow as words appear. Never takes the focus.
class BalloonWindow : public QWidget {
    Q_OBJECT
public:
    // Screen rectangles the balloon keeps clear of where it can, asked for at each placement.
    using KeepClear = std::function<QList<QRect>()>;

    BalloonWindow();

    void setKeepClear(KeepClear keepClear) { m_keepClear = std::move(keepClear); }

    void setText(const QString& text);
    void reveal(int characters);
    int revealed() const { return m_revealed; }
    QString shownText() const { return m_text.left(m_revealed); }

    // Places the balloon beside the head of the character drawn in `character` (its frame on
    // screen): off the face and hat, on the screen, clear of the rectangles to keep clear where it
    // can, preferably above and to the right of the mouth.
    void placeNear(const QRect& character, const CharacterData& data);
    void placeNear(const QRect& character, const QRect& head, const QRect& mouth);

    // On screen: the balloon's body and the point its tail ends at.
    QRect bodyGeometry() const { return m_body.translated(pos()); }
    QPoint tailTip() const { return m_tip.toPoint() + pos(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath outline() const;

    KeepClear m_keepClear;
    QString m_text;
    int m_revealed = 0;
    int m_textWidth = 0;
    QSize m_bodySize;
    QRect m_body; // in the window
    QPointF m_tip;
};

} // namespace agent
