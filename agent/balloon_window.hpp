#pragma once

#include <QWidget>

namespace agent {

// The word balloon: a small frameless window beside the character that shows the words spoken
// so far. Sized for the whole text from the start, so it does not grow as words appear. Never
// takes the focus.
class BalloonWindow : public QWidget {
    Q_OBJECT
public:
    BalloonWindow();

    void setText(const QString& text);
    void reveal(int characters);
    int revealed() const { return m_revealed; }
    QString shownText() const { return m_text.left(m_revealed); }
    // Places the balloon above the character (below it when there is no room), tail towards it.
    void placeNear(const QRect& character);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
    QPainterPath shape() const;

    QString m_text;
    int m_revealed = 0;
    bool m_tailDown = true;
    int m_tailX = 0;
};

} // namespace agent
