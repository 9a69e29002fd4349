/*
 * Declares the club register screen, a TRegisterScreen over TClub and TClubsRepo removed through
 * TRemoveClubUseCase. It keeps the restart-type combo box, whose type is only forward-declared
 * here.
 */
#pragma once

#include "ClubEtd.h"
#include "ClubRepo.h"
#include "RemoveClubUseCase.h"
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
