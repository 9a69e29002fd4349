/*
 * Asks for a server user and password, either through an installed handler or through a modal
 * dialog built here. The handler lives in a function-local static that starts empty, and
 * SetLoginHandler swaps it with std::exchange, returning the previous one. The dialog writes back
 * to the caller's user and password only when it is accepted.
 */
#include "LoginDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

TLoginHandler& loginHandler() {
    static TLoginHandler installed;
    return installed;
}

bool showLoginDialog(QWidget* parent, const QString& caption, const QString& text, QString& user,
                     QString& password, bool userFixed) {
    QDialog dialog(parent);
    // Object names make the dialog and its fields reachable through findChild and style sheets.
    dialog.setObjectName(QStringLiteral("LoginDialog"));
    dialog.setWindowTitle(caption);
    auto* explanation = new QLabel(text, &dialog);
    explanation->setObjectName(QStringLiteral("loginText"));
    explanation->setWordWrap(true);
    auto* userEdit = new QLineEdit(user, &dialog);
    userEdit->setObjectName(QStringLiteral("loginUser"));
    // With userFixed the name is shown but cannot be edited.
    userEdit->setReadOnly(userFixed);
    auto* passwordEdit = new QLineEdit(&dialog);
    passwordEdit->setObjectName(QStringLiteral("loginPassword"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    // The form layout is created without a parent and becomes owned once it is added to the
    // dialog's layout below.
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Usuário"), userEdit);
    fields->addRow(QStringLiteral("Senha"), passwordEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(explanation);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(460);
    (userFixed || !user.isEmpty() ? passwordEdit : userEdit)->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The user name loses its surrounding spaces, while the password is kept exactly as typed.
    user = userEdit->text().trimmed();
    password = passwordEdit->text();
    return true;
}

} // namespace

TLoginHandler SetLoginHandler(TLoginHandler replacement) {
    return std::exchange(loginHandler(), std::move(replacement));
}

bool AskLogin(QWidget* parent, const QString& caption, const QString& text, QString& user,
              QString& password, bool userFixed) {
    if (loginHandler())
        return loginHandler()(parent, caption, text, user, password, userFixed);
    return showLoginDialog(parent, caption, text, user, password, userFixed);
}
