#pragma once

#include "registers/ClubEtd.h"
#include "registers/ClubRepo.h"
#include "registers/RemoveClubUseCase.h"
#include "screens/RegisterVW.h"

class QCheckBox;
class QComboBox;
class TEditQx;

// The club register: airline and bank programmes, and how long their points last.
class TClubListView : public TRegisterScreen<TClub, TClubsRepo, TRemoveClubUseCase> {
    Q_OBJECT
public:
    explicit TClubListView(QWidget* parent = nullptr);

    void LoadRecord(bool isNew) override;
    // A changed validity of a club already saved asks whether the lots that still hold points
    // follow it.
    void saveBtnClick() override;

    TEditQx* validityMonths;
    TEditQx* bonusValidityMonths;
    QCheckBox* noExpiryWithSub;

protected:
    void PrepareControls() override;

private:
    QComboBox* restarttype;
};
