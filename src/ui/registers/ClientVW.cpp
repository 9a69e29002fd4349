/*
 * Builds the client register's form from name-keyed fields: number, name, the name the client
 * likes to be called, and a masked birth date capped at ten characters, the length of a dd/MM/yyyy
 * date; loading, saving and removal come from TRegisterScreen.
 */
#include "ClientVW.h"

#include <QLineEdit>

TClientView::TClientView(QWidget* parent)
    : TRegisterScreen(QStringLiteral("Cadastro de clientes"), QStringLiteral("Clientes"),
                      QStringLiteral("Cliente"), parent) {
    TEditFields fields(formFields);
    fields.AddText(QStringLiteral("seq"), QStringLiteral("Número"));
    fields.AddText(QStringLiteral("name"), QStringLiteral("Nome"), 64);
    fields.AddText(QStringLiteral("nickName"), QStringLiteral("Gostaria de ser chamado como?"), 32);
    fields
        .AddMasked(QStringLiteral("birthDate"), QStringLiteral("Data nascimento"),
                   TBaseView::DateMask)
        ->setMaxLength(10);
}
