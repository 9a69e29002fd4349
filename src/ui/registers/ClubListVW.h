#pragma once

#include "registers/ClubEtd.h"
#include "registers/ClubRepo.h"
#include "registers/RemoveClubUseCase.h"
#include "screens/RegisterVW.h"

class QComboBox;

// The club register: airline and bank programmes.
class TClubListView : public TRegisterScreen<TClub, TClubsRepo, TRemoveClubUseCase> {
    Q_OBJECT
public:
    explicit TClubListView(QWidget* parent = nullptr);

protected:
    void PrepareControls() override;

private:
    QComboBox* restarttype;
};
