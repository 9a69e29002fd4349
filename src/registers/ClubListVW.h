#pragma once

#include "ClubEtd.h"
#include "screens/RegisterVW.h"

class QComboBox;
class QLineEdit;
class TClubsRepo;
class TEditQx;
class TRadioGroup;

// The club register: airline and bank programmes.
class TClubListView : public TRegisterView {
    Q_OBJECT
public:
    explicit TClubListView(QWidget* parent = nullptr);
    void LoadRecord(bool isNew) override;
    void RemoveRecord() override;
    void saveBtnClick() override;

protected:
    TBaseData* OpenGrid() override;

private:
    TClubsRepo* repo;
    std::unique_ptr<TClub> club;
    QLineEdit* seq;
    QLineEdit* name;
    TRadioGroup* clubType;
    QComboBox* restarttype;
    TEditQx* limitemissions;
};
