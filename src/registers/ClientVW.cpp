/*
 * Client register screen. It builds number, name, nickname and a masked birth-date field, and
 * loads a stored client or a fresh one. Save copies every tagged control back through
 * ControlsToObject and posts. Removal goes through TRemoveClientUseCase.
 */
#include "ClientVW.h"

#include "ClientRepo.h"
#include "RemoveClientUseCase.h"
#include "data/BaseSingleton.h"
#include "screens/EditFields.h"

#include <QLineEdit>

TClientView::TClientView(QWidget* parent)
    : TRegisterView(QStringLiteral("Cadastro de clientes"), QStringLiteral("Clientes"),
                    QStringLiteral("Cliente"), parent),
      repo(TSingleton<TClientRepo>::GetInstance()), client(std::make_unique<TClient>()) {
    TEditFields fields(formFields);
    // Unlike the account and club screens, the number field is left enabled.
    seq = fields.AddText(QStringLiteral("seq"), QStringLiteral("Numero"));
    name = fields.AddText(QStringLiteral("name"), QStringLiteral("Nome"), 64);
    nickName = fields.AddText(QStringLiteral("nickName"),
                              QStringLiteral("Gostaria de ser chamado como?"), 32);
    birthDate = fields.AddMasked(QStringLiteral("birthDate"), QStringLiteral("Data nascimento"),
                                 TBaseView::DateMask);
    // The masked birth date accepts at most ten characters.
    birthDate->setMaxLength(10);
}

TBaseData* TClientView::OpenGrid() {
    return repo->GetDataSetActives();
}

void TClientView::LoadRecord(bool isNew) {
    // A new record starts from a default TClient, with an empty id and seq 0.
    client = isNew ? std::make_unique<TClient>() : repo->GetById(CurrentId());
    ObjectToControls(client.get(), TEditFields::kTag);
}

void TClientView::saveBtnClick() {
    // Every control tagged kTag is written back, not just selected fields, so the number typed on
    // the form goes into the client too.
    ControlsToObject(client.get(), TEditFields::kTag);
    if (repo->Post(*client))
        Saved();
}

void TClientView::RemoveRecord() {
    TRemoveClientUseCase remove;
    Removed(remove.Run(CurrentId()), remove);
}
