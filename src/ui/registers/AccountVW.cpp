/*
 * Builds the account register's form (a read-only number, a name of up to 32 characters and a CPF
 * of up to 14, the length of a punctuated CPF); loading, saving and removal come from
 * TRegisterScreen.
 */
#include "AccountVW.h"

#include <QLineEdit>

TAccountView::TAccountView(QWidget* parent)
    : TRegisterScreen(QStringLiteral("Cadastro de contas"), QStringLiteral("Conta"),
                      QStringLiteral("Contas"), parent) {
    TEditFields fields(formFields);
    fields.AddText(QStringLiteral("seq"), QStringLiteral("Número"))->setEnabled(false);
    fields.AddText(QStringLiteral("name"), QStringLiteral("Nome"), 32);
    fields.AddText(QStringLiteral("cpf"), QStringLiteral("CPF"), 14);
}
