/*
 * Account register screen. It builds the number, name and CPF fields and fills them from a stored
 * account or a fresh one. On save it copies back only the name and CPF and posts them. Removal
 * goes through TRemoveAccountUseCase.
 */
#include "AccountVW.h"

#include "AccountRepo.h"
#include "RemoveAccountUseCase.h"
#include "data/BaseSingleton.h"
#include "screens/EditFields.h"

#include <QLineEdit>

TAccountView::TAccountView(QWidget* parent)
    : TRegisterView(QStringLiteral("Cadastro de contas"), QStringLiteral("Conta"),
                    QStringLiteral("Contas"), parent),
      repo(TSingleton<TAccountsRepo>::GetInstance()), account(std::make_unique<TAccount>()) {
    TEditFields fields(formFields);
    seq = fields.AddText(QStringLiteral("seq"), QStringLiteral("Numero"));
    seq->setEnabled(false);
    name = fields.AddText(QStringLiteral("name"), QStringLiteral("Nome"), 32);
    cpf = fields.AddText(QStringLiteral("cpf"), QStringLiteral("CPF"), 14);
}

TBaseData* TAccountView::OpenGrid() {
    return repo->GetDataSetActives();
}

void TAccountView::LoadRecord(bool isNew) {
    // A new record starts from a default TAccount, with an empty id and seq 0.
    account = isNew ? std::make_unique<TAccount>() : repo->GetAccount(CurrentId());
    ObjectToControls(account.get(), TEditFields::kTag);
}

void TAccountView::saveBtnClick() {
    // only what the user edits: the id and the number stay as they were read
    account->name = name->text();
    account->cpf = cpf->text();
    // Saved runs only when Post reports success. A refused name or CPF leaves the form as typed.
    if (repo->Post(*account))
        Saved();
}

void TAccountView::RemoveRecord() {
    TRemoveAccountUseCase remove;
    Removed(remove.Run(CurrentId()), remove);
}
