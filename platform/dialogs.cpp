/*
 * Builds Qt message and input boxes from numeric flags laid out as in the header's Flags. The low
 * four bits choose the button set, the next four the icon, and bits 8 to 11 the default button
 * index. Each box gets ownerFor's choice as parent and runs modally through exec. After it closes,
 * the parent is activated again through a QPointer, which turns null if that window was destroyed
 * while the box was open. The buttons pressed map back to the Result numbers through resultFor.
 */
#include "platform/dialogs.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <vector>

namespace dialogs {
namespace {

// The parent is the given owner's top window, else the active window, else the first visible main
// window; nullptr leaves the box without a parent.
QWidget* ownerFor(QWidget* owner) {
    if (owner) {
        return owner->window();
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && qobject_cast<QMainWindow*>(top)) {
            return top;
        }
    }
    return nullptr;
}

void reactivate(const QPointer<QWidget>& owner) {
    if (owner && owner->isVisible()) {
        owner->activateWindow();
    }
}

// A set value outside the known ones gives OK alone, as OkOnly does.
std::vector<QMessageBox::StandardButton> buttonsFor(int set) {
    switch (set) {
    case OkCancel:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case AbortRetryIgnore:
        return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case YesNoCancel:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case YesNo:
        return {QMessageBox::Yes, QMessageBox::No};
    case RetryCancel:
        return {QMessageBox::Retry, QMessageBox::Cancel};
    default:
        return {QMessageBox::Ok};
    }
}

// Takes the icon bits already masked: 48 gives Warning, and any unknown value gives no icon.
QMessageBox::Icon iconFor(int icon) {
    switch (icon) {
    case Critical:
        return QMessageBox::Critical;
    case Question:
        return QMessageBox::Question;
    case Exclamation:
        return QMessageBox::Warning;
    case Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A box closed with no standard button clicked reads as NoButton, which falls to Ok here.
int resultFor(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Cancel:
        return Cancel;
    case QMessageBox::Abort:
        return Abort;
    case QMessageBox::Retry:
        return Retry;
    case QMessageBox::Ignore:
        return Ignore;
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Ok;
    }
}

// Window managers cut a title that is wider than its box ("Il gioco… ore"): make room for it,
// with space for the frame's icon and buttons.
int widthForTitle(const QString& title) {
    constexpr int frameAllowance = 160;
    return QFontMetrics(QApplication::font()).horizontalAdvance(title) + frameAllowance;
}

} // namespace

QString applicationTitle() {
    return QStringLiteral("Zelvino");
}

int messageBox(const QString& text, int flags, const QString& title, QWidget* owner) {
    QPointer<QWidget> parent = ownerFor(owner);
    QMessageBox box(parent);
    // An empty title falls back to the program title, and widthForTitle measures the title
    // actually set.
    box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // YesNo | Question | DefaultButton2 is 4 + 32 + 256 = 292: icon 32, set 4, default index 1,
    // which is No.
    box.setIcon(iconFor(flags & 0xF0));

    const auto buttons = buttonsFor(flags & 0x0F);
    for (auto button : buttons) {
        box.addButton(button);
    }
    const std::size_t defaultIndex = static_cast<std::size_t>((flags & 0xF00) >> 8);
    // An index past the set, such as DefaultButton3 on YesNo, falls back to the first button.
    box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]);
    if (buttons.size() == 1) {
        // With one button, Escape presses it, so Escape on an OK box returns Ok.
        box.setEscapeButton(box.button(buttons.front()));
    }
    // A message box sizes itself from its grid, so the room goes in as a spacer row.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer has height 0 and fills a new last row across all columns, so it widens the
        // box without adding height.
        grid->addItem(new QSpacerItem(widthForTitle(box.windowTitle()), 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }

    box.exec();
    // The result is read before reactivating, while the box still holds the clicked button.
    const auto pressed = box.standardButton(box.clickedButton());
    reactivate(parent);
    return resultFor(pressed);
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText, QWidget* owner) {
    QPointer<QWidget> parent = ownerFor(owner);
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    // The dialog fits itself around its fields, so the room goes to the text field.
    if (auto* field = box.findChild<QLineEdit*>()) {
        field->setMinimumWidth(widthForTitle(box.windowTitle()));
    }
    const bool accepted = box.exec() == QDialog::Accepted;
    // On Cancel, typed is a null QString.
    const QString typed = accepted ? box.textValue() : QString();
    reactivate(parent);
    // Callers get a non-null empty string for Cancel, and also for an accepted but null value.
    return typed.isNull() ? QStringLiteral("") : typed;
}

} // namespace dialogs
