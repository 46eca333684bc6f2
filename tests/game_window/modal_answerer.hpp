#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// What a test saw of one modal box before answering it.
struct SeenBox {
    QString title;
    QString text;
    QString prompt;      // input box only
    QString defaultText; // input box only
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons; // in their order on screen
    QString defaultButton;
    bool inputBox = false;
};

// Answers modal boxes as they come up: every 10 ms it looks for the active modal widget, records
// it and hands it to the next answer in the queue. Answers run in the order given.
class ModalAnswerer {
public:
    using Answer = std::function<void(QWidget* box)>;

    ModalAnswerer() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    void then(Answer answer) { m_answers.push_back(std::move(answer)); }
    const std::vector<SeenBox>& seen() const { return m_seen; }
    std::size_t pending() const { return m_answers.size() - m_next; }
    // Called when a box comes up, before it is answered.
    std::function<void(const SeenBox&)> onBox;

    // Common answers.
    static Answer press(const QString& buttonText) {
        return [buttonText](QWidget* box) {
            for (auto* button : box->findChildren<QAbstractButton*>()) {
                if (QString(button->text()).remove(QLatin1Char('&')) == buttonText) {
                    button->click();
                    return;
                }
            }
            ADD_FAILURE() << "no button " << buttonText.toStdString();
        };
    }
    static Answer key(Qt::Key key) {
        return [key](QWidget* box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key); };
    }
    static Answer type(const QString& text) {
        return [text](QWidget* box) {
            auto* edit = box->findChild<QLineEdit*>();
            edit->selectAll();
            edit->setText(text);
            press(QStringLiteral("OK"))(box);
        };
    }
    static Answer cancel() { return press(QStringLiteral("Annulla")); }

private:
    void poll() {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == m_handled || m_next >= m_answers.size()) {
            return;
        }
        m_handled = box;
        SeenBox seen;
        seen.title = box->windowTitle();
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            seen.text = message->text();
            seen.icon = message->icon();
            for (auto* button : message->buttons()) {
                seen.buttons << QString(button->text()).remove(QLatin1Char('&'));
            }
            if (message->defaultButton()) {
                seen.defaultButton = QString(message->defaultButton()->text()).remove(QLatin1Char('&'));
            }
        } else if (auto* input = qobject_cast<QInputDialog*>(box)) {
            seen.inputBox = true;
            seen.prompt = input->labelText();
            seen.defaultText = input->textValue();
        }
        m_seen.push_back(seen);
        if (onBox) {
            onBox(seen);
        }
        m_answers[m_next++](box);
        // The next box may be the same object reused; forget it once it has closed.
        QTimer::singleShot(0, &m_timer, [this] { m_handled = nullptr; });
    }

    QTimer m_timer;
    std::vector<Answer> m_answers;
    std::size_t m_next = 0;
    std::vector<SeenBox> m_seen;
    QWidget* m_handled = nullptr;
};
