/*
 * Club register screen. It builds the number, name, club-type radio group, restart-type drop-down
 * and CPF limit. A load refills the restart-type list and then copies the club into the controls.
 * A save copies the controls back and posts the club.
 */
#include "ClubListVW.h"

#include "ClubRepo.h"
#include "RemoveClubUseCase.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "screens/EditFields.h"
#include "screens/FormControls.h"

#include <QComboBox>
#include <QLineEdit>

TClubListView::TClubListView(QWidget* parent)
    : TRegisterView(QStringLiteral("Cadastro de Clubes"), QStringLiteral("Clube"),
                    QStringLiteral("Clubes"), parent),
      repo(TSingleton<TClubsRepo>::GetInstance()), club(std::make_unique<TClub>()) {
    TEditFields fields(formFields);
    seq = fields.AddText(QStringLiteral("seq"), QStringLiteral("Numero"));
    // The number is shown but not editable.
    seq->setEnabled(false);
    name = fields.AddText(QStringLiteral("name"), QStringLiteral("Nome"), 32);
    clubType = fields.AddRadioGroup(QStringLiteral("clubType"), QStringLiteral("Tipo de clube"),
                                    {QStringLiteral("CIA Aéreas"), QStringLiteral("Bancos")});
    // Two columns put both club types on one row.
    clubType->SetColumns(2);
    restarttype = fields.AddDropDownList(QStringLiteral("restarttype"),
                                         QStringLiteral("Tipo de reinício de CPF"));
    limitemissions =
        fields.AddInteger(QStringLiteral("limitemissions"), QStringLiteral("Limite de CPFs"));
}

TBaseData* TClubListView::OpenGrid() {
    return repo->GetDataSetActives();
}

void TClubListView::LoadRecord(bool isNew) {
    club = isNew ? std::make_unique<TClub>() : repo->GetClub(CurrentId());
    // The list is cleared and refilled before ObjectToControls, so the stored restart type has an
    // item to select and repeated loads do not duplicate entries.
    restarttype->clear();
    restarttype->addItems(EnumHelper::RestartTypeToList());
    ObjectToControls(club.get(), TEditFields::kTag);
}

void TClubListView::saveBtnClick() {
    ControlsToObject(club.get(), TEditFields::kTag);
    // This is the one-argument Post from TRegisterRepo, so lots are not revalidated from this
    // screen.
    if (repo->Post(*club))
        Saved();
}

void TClubListView::RemoveRecord() {
    TRemoveClubUseCase remove;
    Removed(remove.Run(CurrentId()), remove);
}
