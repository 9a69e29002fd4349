/*
 * Installs showMessageBox as the program's message handler, which turns each message kind into a
 * modal QMessageBox parented to the active window.
 */
#include "MessageBoxes.h"

#include "base/MessageHook.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

bool showMessageBox(TMessageKind kind, const QString& caption, const QString& text) {
    // The window active at the moment of the call becomes the parent; it can be null when no
    // window is active.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (kind) {
    case TMessageKind::Warning:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case TMessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case TMessageKind::Confirm:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
        // a question answered by a stray Enter must not delete or overwrite anything
        box.setDefaultButton(QMessageBox::No);
        break;
    }
    // Only a Confirm box can return true, because the other kinds offer OK alone and OK never
    // equals Yes.
    return box.exec() == QMessageBox::Yes;
}

} // namespace

void InstallMessageBoxes() {
    SetMessageHandler(&showMessageBox);
}
